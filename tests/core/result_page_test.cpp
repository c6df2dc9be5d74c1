// The Result page's switches: their letters, their reset, and the check buttons a script
// sets by name.
#include "core/pages/result_page.h"

#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

TEST(ResultPageSwitches, LettersFollowTheSwitchesAndAResetRestoresLigandAndTime) {
  RecordingHost host;
  Analysis a(host);
  a.Reset();
  EXPECT_EQ(ResultGraphLetters(a.Page.Result), "LT");
  SetResultGraphLetters(a.Page.Result, "xRCa");  // lower case and other characters pass
  EXPECT_EQ(ResultGraphLetters(a.Page.Result), "CR");
  a.Page.Result.StoredResultProps.resize(3);
  a.Switch.ResultShown = true;
  a.Reset();
  EXPECT_EQ(ResultGraphLetters(a.Page.Result), "LT");
  EXPECT_TRUE(a.Page.Result.StoredResultProps.empty());
  EXPECT_FALSE(a.Switch.ResultShown);
}

TEST(ResultPageSwitches, ScriptsSetTheButtonsByName) {
  RecordingHost host;
  Analysis a(host);
  a.Reset();
  EXPECT_EQ(SetControl(a, "ShowAnalyteButton", "1"), "");
  EXPECT_EQ(SetControl(a, "ShowTimeButton", "0"), "");
  EXPECT_EQ(ResultGraphLetters(a.Page.Result), "LA");
  EXPECT_EQ(ControlValue(a, "ShowAnalyteButton"), "1");
  EXPECT_EQ(SetControl(a, "ShowModelButton", "2"), "ShowModelButton takes 1 or 0");
  // The affinity and trend graphs need the bound responses; models need a kinetic model.
  EXPECT_FALSE(ControlStateOf(a, "ShowConcButton").enabled);
  EXPECT_FALSE(ControlStateOf(a, "ShowModelButton").enabled);
  EXPECT_FALSE(ControlStateOf(a, "ShowResidualButton").enabled);
  a.Switch.Bound = true;
  a.Page.Kinetics.Settings(2).KineticModel = 1;
  EXPECT_TRUE(ControlStateOf(a, "ShowTrendButton").enabled);
  EXPECT_TRUE(ControlStateOf(a, "ShowModelButton").enabled);
  EXPECT_TRUE(ControlStateOf(a, "ShowResidualButton").enabled);
  EXPECT_TRUE(ControlStateOf(a, "ShowLigandButton").enabled);
}

}  // namespace
}  // namespace delvorin::testing
