// The Result page's tool bar: which buttons are down and enabled, and the buttons pressed by
// name as a script presses them.
#include "core/control_registry.h"
#include "core/result/result_stage.h"
#include "result_fixture.h"

namespace delvorin::testing {
namespace {

class ResultButtonsTest : public ResultTest {};

TEST_F(ResultButtonsTest, ButtonsFollowTheSwitchesAndWhatTheAnalysisHas) {
  Setup({{1, 1}, {1, 2}});
  ResultButtons b = UpdateResultButtons(a, false);
  EXPECT_FALSE(b.ShowLigand.Down || b.ShowLigand.Enabled || b.SaveDataEnabled || b.PrintEnabled);
  SetResultGraphLetters(a.Page.Result, "LTCDMR");
  b = UpdateResultButtons(a, true);
  EXPECT_TRUE(b.ShowLigand.Down && b.ShowAnalyte.Enabled && !b.ShowAnalyte.Down);
  EXPECT_TRUE(b.SaveDataEnabled && b.PrintEnabled);
  // Without bound responses, kinetic models or affinity fits the rest is up and disabled.
  for (const ResultButtonState& s : {b.ShowConc, b.ShowTrend, b.ShowModel, b.ShowResidual})
    EXPECT_FALSE(s.Down || s.Enabled);
  a.Switch.Bound = true;
  a.Page.Affinity.Settings(3).AffinityFitOn = true;
  b = UpdateResultButtons(a, true);
  EXPECT_TRUE(b.ShowConc.Down && b.ShowTrend.Enabled && b.ShowResidual.Down);
  EXPECT_FALSE(b.ShowModel.Enabled);
  a.Page.Affinity.Settings(3).AffinityFitOn = false;
  a.Page.Kinetics.Settings(2).KineticModel = 3;
  b = UpdateResultButtons(a, true);
  EXPECT_TRUE(b.ShowModel.Down && b.ShowResidual.Enabled);
}

TEST_F(ResultButtonsTest, AScriptPressesEnabledButtonsOnly) {
  Setup({{1, 1}, {1, 2}});
  // The affinity graphs need the bound responses: the button refuses and nothing changes.
  EXPECT_NE(SetControl(a, "ShowConcButton", "1"), "");
  EXPECT_FALSE(a.Page.Result.ShowConc);
  EXPECT_FALSE(a.Switch.ResultShown);
  EXPECT_FALSE(ControlStateOf(a, "ShowConcButton").enabled);
  BoundOn();
  ASSERT_EQ(SetControl(a, "ShowConcButton", "1"), "");
  // Pressed on the page: the page is built with the affinity graph beside the sensorgrams.
  EXPECT_TRUE(a.Switch.ResultShown);
  EXPECT_EQ(Kinds(), (std::vector<ResultKind>{ResultKind::Sensorgram, ResultKind::Affinity}));
  EXPECT_EQ(ControlValue(a, "ShowConcButton"), "1");
  // The window showing the buttons changes no switch.
  a.UpdatingControls = true;
  ResultSwitchButtonClick(a, &ResultPage::ShowConc, false);
  a.UpdatingControls = false;
  EXPECT_TRUE(a.Page.Result.ShowConc);
  ASSERT_EQ(SetControl(a, "ShowTimeButton", "0"), "");
  EXPECT_EQ(Kinds(), (std::vector<ResultKind>{ResultKind::Affinity}));
  EXPECT_EQ(Graph(0).Title, "Lig 1");
}

}  // namespace
}  // namespace delvorin::testing
