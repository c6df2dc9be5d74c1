// Another open tool's single-cycle simulation (eight steps of exact 1:1 data on one time
// axis, an excerpt of every 20 s) read by the long-table reader, its steps taken by Detect
// from the file and fitted with "ka kd": the tool's own test asserts KD = 0.5 uM. The fit
// knows the steps it was made on.
#include <gtest/gtest.h>

#include <string>

#include "cli/method_session.h"
#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "io/load_data_file.h"

namespace delvorin::testing {
namespace {

TEST(SingleCyclePeerFit, RecoversTheToolsConstants) {
  Session s;
  ASSERT_TRUE(
      LoadChosenFile(s.a, std::string(DELVORIN_TEST_DATA) + "/tidy/single_cycle_excerpt.csv"));
  for (const char* set :
       {"KinFcTab=0", "KinkakdButton=1", "SingleCycleCheck=1", "DetectStepsButton=1"}) {
    const std::string text = set;
    const size_t eq = text.find('=');
    ASSERT_EQ(SetControl(s.a, text.substr(0, eq), text.substr(eq + 1)), "") << set;
  }
  ASSERT_EQ(s.a.Page.Kinetics.Settings(1).Steps.Rows.size(), 8u);
  ASSERT_EQ(FitFlowCell(s.a, 1, nullptr).Status, 0);
  const TCurveKinetics& r = s.a.Store.Info().Kinetics[0];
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
  const std::string file = std::string(DELVORIN_TEST_DATA) + "/tidy/single_cycle_excerpt.csv";
  ASSERT_TRUE(LoadChosenFile(s.a, file));
  for (const char* set : {"KinFcTab=0", "KinkakdButton=1", "SingleCycleCheck=1",
                          "DetectStepsButton=1", "JumpPerStepButton=1"}) {
    const std::string text = set;
    const size_t eq = text.find('=');
    ASSERT_EQ(SetControl(s.a, text.substr(0, eq), text.substr(eq + 1)), "") << set;
  }
  s.a.RunPipeline(StageKinetics);  // the set-up that frees the jumps, as the batch runs it
  ASSERT_EQ(FitFlowCell(s.a, 1, nullptr).Status, 0);
  const TCurveKinetics& r = s.a.Store.Info().Kinetics[0];
  EXPECT_NEAR(r.Value(BlockKd) / r.Value(BlockKa), 0.5e-6, 0.005e-6);
  for (int step = 0; step < 8; ++step) {
    EXPECT_EQ(r.Block(StepJumpBlock(step)).Fit, 1) << step;
    EXPECT_NEAR(r.Value(StepJumpBlock(step)), 0, 1e-4) << step;
  }
  const std::string json = Report(s, file);
  EXPECT_NE(json.find("\"stepJumps\""), std::string::npos);
  EXPECT_NE(json.find("\"jump8\""), std::string::npos);
  EXPECT_EQ(json.find("\"jump9\""), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
