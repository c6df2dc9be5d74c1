// Another open tool's single-cycle simulation (eight steps of exact 1:1 data on one time
// axis, an excerpt of every 20 s) read by the long-table reader, its steps taken by Detect
// from the file and fitted with "ka kd": the tool's own test asserts KD = 0.5 uM. The fit
// knows the steps it was made on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/method_session.h"
#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "io/load_data_file.h"

namespace delvorin::testing {
namespace {

const std::string kExcerpt = std::string(DELVORIN_TEST_DATA) + "/tidy/single_cycle_excerpt.csv";

// Loads the excerpt, sets single cycle with Detect and "ka kd" (and `more`), runs the set-up
// and fits flow cell 1; its one record.
const TCurveKinetics& Fitted(Session& s, std::vector<std::string> more = {}) {
  EXPECT_TRUE(LoadChosenFile(s.a, kExcerpt));
  std::vector<std::string> sets = {"KinFcTab=0", "KinkakdButton=1", "SingleCycleCheck=1",
                                   "DetectStepsButton=1"};
  sets.insert(sets.end(), more.begin(), more.end());
  for (const std::string& text : sets) {
    const size_t eq = text.find('=');
    EXPECT_EQ(SetControl(s.a, text.substr(0, eq), text.substr(eq + 1)), "") << text;
  }
  s.a.RunPipeline(StageKinetics);  // the set-up that frees the jumps, as the batch runs it
  EXPECT_EQ(s.a.Page.Kinetics.Settings(1).Steps.Rows.size(), 8u);
  EXPECT_EQ(FitFlowCell(s.a, 1, nullptr).Status, 0);
  return s.a.Store.Info().Kinetics[0];
}

TEST(SingleCyclePeerFit, RecoversTheToolsConstants) {
  Session s;
  const TCurveKinetics& r = Fitted(s);
  EXPECT_NEAR(r.Value(BlockKd) / r.Value(BlockKa), 0.5e-6, 0.005e-6);
  EXPECT_NEAR(r.Value(BlockKd), 0.01, 1e-4);
  EXPECT_NEAR(r.Value(BlockRmax), 5, 0.05);
  // The fit was made on these steps: another step concentration makes it stale.
  EXPECT_FALSE(KineticsFitStale(s.a, 1));
  s.a.Page.Kinetics.Settings(1).Steps.Rows.back().Concentration = "90n";
  EXPECT_TRUE(KineticsFitStale(s.a, 1));
}

// One bulk jump per step: every step's jump is fitted (0 on exact data, KD unchanged) and
// --json lists them per curve.
TEST(SingleCyclePeerFit, JumpsPerStepAreFittedAndReported) {
  Session s;
  const TCurveKinetics& r = Fitted(s, {"JumpPerStepButton=1"});
  EXPECT_NEAR(r.Value(BlockKd) / r.Value(BlockKa), 0.5e-6, 0.005e-6);
  for (int step = 0; step < 8; ++step) {
    EXPECT_EQ(r.Block(StepJumpBlock(step)).Fit, 1) << step;
    EXPECT_NEAR(r.Value(StepJumpBlock(step)), 0, 1e-4) << step;
  }
  const std::string json = Report(s, kExcerpt);
  EXPECT_NE(json.find("\"stepJumps\""), std::string::npos);
  EXPECT_NE(json.find("\"jump8\""), std::string::npos);
  EXPECT_EQ(json.find("\"jump9\""), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
