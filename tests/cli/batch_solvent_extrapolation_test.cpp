// Samples whose reference response lies outside the solvent standards' are corrected by
// extrapolating the calibration; delvorin-batch --json carries the Dmso page's warning that
// names them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/example_batch.h"
#include "cli/report_records.h"
#include "cli/titled_run_text.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Flow cell 1 the reference, flow cell 2 a sample cell that sees 97 % of each bulk step.
// Injections 1 to 4 are standards with steps of 86 to 92 RU; 5 to 8 two samples and a blank
// with steps near 10 RU, and a sample with a step inside the standards'.
std::string SolventRunText() {
  const double steps[] = {86, 88, 90, 92, 8, 10, 12, 89};
  std::vector<RunCurve> curves;
  for (int i = 0; i < 8; ++i) {
    const double b = steps[i];
    auto bulk = [b](double t) { return t > 0 && t < 60 ? b : 0.0; };
    curves.push_back({1, i + 1, [bulk](double t) { return 1000 + bulk(t); }});
    curves.push_back({2, i + 1, [bulk](double t) { return 1200 + 0.97 * bulk(t); }});
  }
  return TitledPairsText(curves, -10, 1, 111);
}

std::string DmsoWarning(const std::string& json) {
  for (const Record& w : ArrayRecords(json, "warnings"))
    if (w.at("page") == "Dmso") return w.at("text");
  return {};
}

TEST(BatchSolventExtrapolation, NamesTheSamplesOutsideTheStandards) {
  ScratchFolder folder("delvorin_solvent_extrapolation");
  const std::string file = folder.Write("run.txt", SolventRunText());
  std::vector<std::string> args;
  const char* cells[] = {"d", "d", "d", "d", "10n", "20n", "0", "40n"};
  for (int i = 0; i < 8; ++i)
    args.insert(args.end(), {"--set", "SchemeGrid[A" + std::to_string(i + 1) + "]=" + cells[i]});
  for (const char* set : {"StartZeroBox=-10", "StopZeroBox=-1", "ZeroCheck=1", "Ref1Button=1",
                          "StartDMSOBox=20", "StopDMSOBox=50", "InjEndBox=60", "DMSOGroup=1"})
    args.insert(args.end(), {"--set", set});
  args.insert(args.end(), {"--json", file});
  std::ostringstream out, err;
  ASSERT_EQ(RunBatch(args, out, err), 0) << err.str();
  const std::string json = out.str();
  ASSERT_EQ(ArrayRecords(json, "solvent").size(), 1u) << json;
  // The two samples and the blank at 8 to 12 RU are named with their flow cell and the
  // standards' range; the sample at 89 RU is not.
  EXPECT_EQ(DmsoWarning(json),
            "Reference response outside the solvent standards', corrected by extrapolation: "
            "Fc2 (standards 86.00 to 92.00): A5-A7")
      << json;
}

TEST(BatchSolventExtrapolation, TheExampleRunsSamplesLieInsideItsStandards) {
  const std::string json =
      RunExampleBatch({"example_run.settings", "example_run_chain.settings"}, {});
  ASSERT_EQ(ArrayRecords(json, "solvent").size(), 3u);
  EXPECT_EQ(DmsoWarning(json), "") << json;
}

}  // namespace
}  // namespace delvorin::testing
