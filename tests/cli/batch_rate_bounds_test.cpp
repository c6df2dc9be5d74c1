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

// Three injections of 50, 100 and 200 nM on flow cell 1, 1:1 binding with ka = 1e5 and
// Rmax = 50, the injection from 0 to 120 s, with the given kd and a drift after it.
std::string KineticRunText(double kd, double drift) {
  std::vector<RunCurve> curves;
  const double c[] = {50e-9, 100e-9, 200e-9};
  for (int i = 0; i < 3; ++i) {
    const auto binding = OneToOne(1e5, kd, 50, c[i], 120);
    curves.push_back({1, i + 1, [binding, drift](double t) {
                        return binding(t) + (t > 120 ? drift * (t - 120) : 0.0);
                      }});
  }
  return TitledPairsText(curves, -20, 1, 421, 0.05);
}

struct BoundCase {
  const char* name;
  double kd;
  double drift;
  std::vector<std::string> model;  // the model's button and options
  const char* key;                 // the rate at its bound
  const char* rateText;
  const char* kDText;  // "" when KD shows a value
};

TEST(BatchRateBounds, ARateAtItsBoundShowsTheLimit) {
  const std::vector<BoundCase> cases = {
      // Plain 1:1 data fitted with mass transport: km runs to the rate limit. KD = kd/ka
      // does not depend on it.
      {"km at the rate limit",
       1e-3,
       0,
       {"--set", "KinkmkakdButton=1", "--run", "--set", "MaxRateBox=1e8"},
       "km",
       ">1e8",
       ""},
      // A response that still rises after the injection: kd goes to 0, and KD with it; a
      // KD of 0 would read as a result, so it is not determined.
      {"kd at 0", 1e-9, 0.002, {"--set", "KinkakdButton=1"}, "kd", "0 (at bound)", "n.d."},
  };
  ScratchFolder folder("delvorin_rate_bounds");
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.Write("run.txt", KineticRunText(c.kd, c.drift));
    std::vector<std::string> args = {"--set", "SchemeGrid[A1]=50n",  "--set", "SchemeGrid[A2]=100n",
                                     "--set", "SchemeGrid[A3]=200n", "--set", "StartKinBox=0",
                                     "--set", "EndKinBox=120"};
    args.insert(args.end(), c.model.begin(), c.model.end());
    args.insert(args.end(), {"--fit", "--json", file});
    std::ostringstream out, err;
    ASSERT_EQ(RunBatch(args, out, err), 0) << err.str();
    const std::string json = out.str();
    const std::vector<Record> cells = ArrayRecords(json, "kinetics");
    ASSERT_EQ(cells.size(), 1u) << json;
    EXPECT_NE(cells[0].at("diagnostics").find(std::string(c.key) + " (1)"), std::string::npos)
        << json;
    const std::vector<Record> rows = ArrayRecords(json, "kineticsRows");
    ASSERT_EQ(rows.size(), 1u) << json;
    EXPECT_EQ(rows[0].at(std::string(c.key) + "Text"), c.rateText);
    const std::string kD = rows[0].at("kDText");
    if (*c.kDText)
      EXPECT_EQ(kD, c.kDText);
    else
      EXPECT_TRUE(kD.find('<') == std::string::npos && kD.find('>') == std::string::npos) << kD;
  }
}

}  // namespace
}  // namespace delvorin::testing
