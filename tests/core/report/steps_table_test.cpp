// The report's steps table of a single-cycle flow cell: one table when the curves share
// their steps, every curve's steps under its injection otherwise, nothing for other runs.
#include "core/report/steps_table.h"

#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/control_registry.h"
#include "fit/number_text.h"
#include "support/kinetic_run.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

class StepsTableTest : public ::testing::Test {
 protected:
  StepsTableTest() : a(host) {
    a.Reset();
    EXPECT_TRUE(LoadKineticRun(a));  // flow cell 1: 25, 50, 100 and 200 nM
    EXPECT_EQ(SetControl(a, "KinkakdButton", "1"), "");
    a.RunPipeline(StageRaw);
  }
  FlowCellSteps& Steps() { return a.Page.Kinetics.Settings(1).Steps; }
  RecordingHost host;
  Analysis a;
};

TEST_F(StepsTableTest, SharedStepsGiveOneTableAndFractionsOneBlockPerCurve) {
  Steps().Rows = {{10, 30, "50n"}, {40, 70, "200n"}};
  EXPECT_TRUE(StepsReportTable(a, 1).Empty());  // not single cycle: the report as before
  Steps().SingleCycle = true;

  TableText t = StepsReportTable(a, 1);
  EXPECT_EQ(t.Title, "Injection steps: Flow cell 1");
  const std::vector<std::vector<std::string>> shared = {
      {"Step", "1", "2"},
      {"Start (s)", "10.00", "40.00"},
      {"End (s)", "30.00", "70.00"},
      {"Conc", ConcentrationText(a, 50e-9), ConcentrationText(a, 200e-9)}};
  EXPECT_EQ(t.Columns, shared);

  // Fractions of each curve's own concentration: the curves' steps differ.
  Steps().Rows = {{10, 30, "0.25"}, {40, 70, "1"}};
  t = StepsReportTable(a, 1);
  ASSERT_EQ(t.Columns.size(), 5u);
  EXPECT_EQ(t.Columns[0][0], "Inj");
  ASSERT_EQ(t.Columns[0].size(), 9u);  // four curves of two steps
  EXPECT_EQ(t.Columns[1][1], "1");
  EXPECT_EQ(t.Columns[1][2], "2");
  EXPECT_EQ(t.Columns[4][1], ConcentrationText(a, 0.25 * 25e-9));
  EXPECT_EQ(t.Columns[4][8], ConcentrationText(a, 200e-9));
  EXPECT_NE(t.Columns[0][1], t.Columns[0][3]);  // two curves, two injections

  EXPECT_TRUE(StepsReportTable(a, 2).Empty());  // a flow cell without curves
}

// With one bulk jump per step, a fitted flow cell's table gives each step's jump of every
// curve (each curve's own, so every curve is listed even where the steps are shared).
TEST_F(StepsTableTest, FittedJumpsPerStepJoinEachCurvesSteps) {
  Steps().SingleCycle = true;
  Steps().Rows = {{10, 30, "50n"}, {40, 70, "200n"}};
  CurveInfo& info = a.Store.Info();
  std::vector<int> curves;
  for (size_t c = 0; c < info.Kinetics.size(); ++c) {
    if (info.FlowCell[c] != 1) continue;
    curves.push_back(static_cast<int>(c));
    TCurveKinetics& r = info.Kinetics[c];
    r.Block(BlockJump).Value = 1.5 + static_cast<double>(c);
    r.Block(BlockJump).Sd = 0.1;
    r.Block(StepJumpBlock(1)).Value = -2.25;
    r.Block(StepJumpBlock(1)).Sd = 0.01;
  }
  ASSERT_FALSE(curves.empty());
  const struct {
    bool PerStep, FitDone, Jumps;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.PerStep << c.FitDone);
    Steps().JumpPerStep = c.PerStep;
    a.Page.Kinetics.Settings(1).FitDone = c.FitDone;
    const TableText t = StepsReportTable(a, 1);
    ASSERT_FALSE(t.Empty());
    if (!c.Jumps) {
      EXPECT_EQ(t.Columns.back()[0], "Conc");
      continue;
    }
    ASSERT_EQ(t.Columns.size(), 6u);
    EXPECT_EQ(t.Columns[0][0], "Inj");
    EXPECT_EQ(t.Columns[5][0], "Jump (RU)");
    ASSERT_EQ(t.Columns[5].size(), 1 + 2 * curves.size());
    const double first = 1.5 + static_cast<double>(curves[1]);
    EXPECT_EQ(t.Columns[5][3], FormatCompactWithSd(0.1, first));  // the second curve's
    EXPECT_EQ(t.Columns[5][4], FormatCompactWithSd(0.01, -2.25));
  }
}

}  // namespace
}  // namespace delvorin::testing
