// The dialogs' controls set by name and their OK pressed, as a script does it.
#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/dialogs/dialog_press.h"
#include "core/flags.h"
#include "core/scheme.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

class DialogPressTest : public ::testing::Test {
 protected:
  // Three curves of flow cell 1, injections 1 to 3, each with 21 points every 10 s from 0 to 200 s
  // and y = t.
  void SetUp() override {
    std::vector<TestCurve> curves;
    for (int n = 1; n <= 3; ++n)
      curves.push_back(SampledCurve(1, n, 0.0, 10.0, 21, [](double t) { return t; }));
    ASSERT_TRUE(LoadCurves(a, curves));
    LayoutScheme(a);
  }
  // Returns SetControl's text: empty when the value is taken, an error text otherwise.
  std::string Set(const std::string& name, const std::string& value) {
    return SetControl(a, name, value);
  }

  RecordingHost host;
  Analysis a{host};
};

TEST_F(DialogPressTest, ReorderCellsFillTheDialogAndThePressRenumbers) {
  EXPECT_EQ(ControlValue(a, "ReorderGrid[C1]"), "");  // reading does not open it
  EXPECT_FALSE(a.Page.Reorder.Open);
  // Setting a cell opens the dialog and fills it from the curves, so C3 then reads injection 3. C1
  // = 3 and C3 = 1 swap the first and last injections at the press.
  EXPECT_EQ(Set("ReorderGrid[C1]", "3"), "");
  EXPECT_TRUE(a.Page.Reorder.Open);
  EXPECT_EQ(ControlValue(a, "ReorderGrid[C3]"), "3");  // filled from the curves
  EXPECT_NE(Set("ReorderGrid[A1]", "2"), "");          // the old numbers are fixed
  EXPECT_NE(Set("ReorderGrid[C9]", "2"), "");
  EXPECT_EQ(Set("ReorderGrid[C3]", "1"), "");
  EXPECT_EQ(PressDialog(a, "ReorderDialog"), "");
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{3, 2, 1}));
  EXPECT_FALSE(a.Page.Reorder.Open);
}

TEST_F(DialogPressTest, AFailedReorderCheckShowsItsMessageAndKeepsTheDialogOpen) {
  // C1 still holds 1, so C2 = 1 makes curves 1 and 2 duplicates. The press returns the message,
  // shows it once through the host and leaves the numbers as they were.
  EXPECT_EQ(Set("ReorderGrid[C2]", "1"), "");
  EXPECT_EQ(Set("ReorderGrid[C3]", "2"), "");
  const std::string error = PressDialog(a, "ReorderDialog");
  EXPECT_NE(error.find("Duplicate entries for curves 1, 2"), std::string::npos) << error;
  EXPECT_EQ(host.Count("Duplicate entries for curves 1, 2"), 1);
  EXPECT_TRUE(a.Page.Reorder.Open);
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{1, 2, 3}));
}

TEST_F(DialogPressTest, ChopTakesItsCellsAndCutsAtThePress) {
  // B7 holds no injection, and a cut list with a non-number is refused before any press.
  EXPECT_NE(Set("ChopSelection", "B7"), "");  // no injection there
  EXPECT_NE(Set("ChopSelection", "nonsense"), "");
  EXPECT_NE(Set("ChopCuts", "100,abc"), "");
  EXPECT_NE(PressDialog(a, "ChopDialog"), "");  // nothing chosen
  EXPECT_EQ(Set("ChopSelection", "A2"), "");
  EXPECT_NE(PressDialog(a, "ChopDialog"), "");  // no cut: nothing changes
  EXPECT_EQ(a.Store.Raw().CurveCount, 3);
  // The range A2:A3 picks injections 2 and 3 and is read back as a list. Cutting both at 100 s
  // turns three injections into five.
  EXPECT_EQ(Set("ChopSelection", "A2:A3"), "");
  EXPECT_EQ(Set("ChopCuts", "100"), "");
  EXPECT_EQ(ControlValue(a, "ChopSelection"), "A2,A3");
  EXPECT_EQ(PressDialog(a, "ChopDialog"), "");
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{1, 2, 3, 4, 5}));
  // The next chop starts afresh.
  EXPECT_EQ(ControlValue(a, "ChopCuts"), "");
  EXPECT_EQ(ControlValue(a, "ChopSelection"), "");
}

TEST_F(DialogPressTest, HideListItemsByNumberOrLabel) {
  // Grouping 3 lists the three curves one by one. Items are set by index or by label, and
  // unchecking two of them leaves one curve in the cut slot.
  EXPECT_EQ(Set("ListByGroup", "3"), "");
  EXPECT_TRUE(a.Page.Hide.Open);
  EXPECT_EQ(a.Page.Hide.HideListBox.size(), 3u);
  EXPECT_EQ(Set("HideListBox[0]", "0"), "");
  EXPECT_EQ(Set("HideListBox[Curve 3]", "0"), "");
  EXPECT_EQ(ControlValue(a, "HideListBox[Curve 3]"), "0");
  EXPECT_NE(Set("HideListBox[Curve 9]", "0"), "");
  EXPECT_NE(Set("HideListBox[1]", "maybe"), "");
  EXPECT_NE(Set("ListByGroup", "5"), "");
  EXPECT_EQ(PressDialog(a, "HideDialog"), "");
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 1);
  EXPECT_NE(PressDialog(a, "SaveDialog"), "");
}

TEST(DialogPressEmpty, EveryDialogSaysThatNoCurvesAreLoaded) {
  RecordingHost host;
  Analysis a{host};
  // With nothing loaded, each dialog press returns the same text, and the grouping control refuses
  // the value.
  for (const char* dialog : {"ReorderDialog", "ChopDialog", "HideDialog"})
    EXPECT_EQ(PressDialog(a, dialog), "no curves are loaded") << dialog;
  EXPECT_NE(SetControl(a, "ListByGroup", "1"), "");
}

}  // namespace
}  // namespace delvorin::testing
