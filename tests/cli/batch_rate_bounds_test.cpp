// A rate constant that the kinetic fit leaves at a bound is no result: delvorin-batch --json
// shows it, and the KD computed from it, as the limit in the table's texts, never as a
// value such as "0(2e13)" or "1.00e8".
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/report_records.h"
#include "cli/titled_run_text.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Three injections of 50, 100 and 200 nM on flow cell 1, 1:1 binding with ka = 1e5,
// kd = 1e-3 and Rmax = 50, the injection from 0 to 120 s.
std::string KineticRunText() {
  std::vector<RunCurve> curves;
  const double c[] = {50e-9, 100e-9, 200e-9};
  for (int i = 0; i < 3; ++i) curves.push_back({1, i + 1, OneToOne(1e5, 1e-3, 50, c[i], 120)});
  return TitledPairsText(curves, -20, 1, 421, 0.05);
}

// The --json face of what core/kinetics/rate_bounds_test.cpp and kinetic_texts_test.cpp
// decide per text (a rate at 0 or at the limit, the KD and half-life that follow it) and
// kinetics_fit_run_test.cpp per diagnostic: plain 1:1 data fitted with mass transport drive
// km to the rate limit the options dialog sets, the fit writes the limit into the table's
// text, the diagnostics name it, and KD = kd/ka, which does not depend on km, stays a value.
TEST(BatchRateBounds, ARateAtItsBoundShowsTheLimit) {
  ScratchFolder folder("delvorin_rate_bounds");
  std::vector<std::string> args;
  for (const char* set : {"SchemeGrid[A1]=50n", "SchemeGrid[A2]=100n", "SchemeGrid[A3]=200n",
                          "StartKinBox=0", "EndKinBox=120", "KinkmkakdButton=1"})
    args.insert(args.end(), {"--set", set});
  args.insert(args.end(), {"--run", "--set", "MaxRateBox=1e8", "--fit", "--json",
                           folder.Write("run.txt", KineticRunText())});
  std::ostringstream out, err;
  ASSERT_EQ(RunBatch(args, out, err), 0) << err.str();
  const std::string json = out.str();
  const std::vector<Record> cells = ArrayRecords(json, "kinetics");
  ASSERT_EQ(cells.size(), 1u) << json;
  EXPECT_NE(cells[0].at("diagnostics").find("km (1)"), std::string::npos) << json;
  const std::vector<Record> rows = ArrayRecords(json, "kineticsRows");
  ASSERT_EQ(rows.size(), 1u) << json;
  EXPECT_EQ(rows[0].at("kmText"), ">1e8");
  const std::string kD = rows[0].at("kDText");
  EXPECT_TRUE(kD.find('<') == std::string::npos && kD.find('>') == std::string::npos) << kD;
}

}  // namespace
}  // namespace delvorin::testing
