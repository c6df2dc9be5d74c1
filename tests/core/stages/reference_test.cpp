// Reference subtraction: whole curves and jumps, the missing reference, the buttons.
#include "core/stages/reference.h"
#include "core/stages/time_window.h"
#include "core/stages/zero_crop.h"
#include "fit/number_text.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

using Reference = StageTest;

// Checks the button at index flowCell (0 is none, 1 to 4 the flow cells) and clears the rest, so
// exactly one is checked before the click handler reads them.
void ChooseReference(Analysis& a, int flowCell) {
  RefPage& page = a.Page.Ref;
  RadioButton* buttons[] = {&page.RefNoneButton, &page.Ref1Button, &page.Ref2Button,
                            &page.Ref3Button, &page.Ref4Button};
  for (int i = 0; i <= 4; ++i) buttons[i]->Checked = i == flowCell;
  RefNoneButtonClick(a);
}

// Injections 1..n on flow cells 1 (y = t + n) and 2 (y = 3 t + 10 n).
std::vector<TestCurve> TwoCells(int n) {
  std::vector<TestCurve> curves;
  for (int i = 1; i <= n; ++i) {
    curves.push_back(SampledCurve(1, i, 0.0, 1.0, 10, [i](double t) { return t + i; }));
    curves.push_back(SampledCurve(2, i, 0.0, 1.0, 10, [i](double t) { return 3 * t + 10 * i; }));
  }
  return curves;
}

TEST_F(Reference, TheReferenceCellsCurvesAreSubtractedAndLeave) {
  Load(TwoCells(5));
  ChooseReference(a, 1);
  // Only flow cell 2's five curves remain; the reference cell's own curves leave the slot.
  ASSERT_EQ(a.Store.Slot(StageReference).CurveCount, 5);
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(a.Store.Slot(StageReference).RawCurve[static_cast<size_t>(c)], 2 * c + 1);
    const std::vector<double> y = Ys(StageReference, c);
    // Sample minus reference is (3 t + 10 i) - (t + i) = 2 t + 9 i, and t equals j here; for
    // example, injection 1 at t = 3 gives 19 - 4 = 15.
    for (size_t j = 0; j < y.size(); ++j) EXPECT_DOUBLE_EQ(y[j], 2.0 * j + 9 * (c + 1));
  }
  EXPECT_EQ(a.TabCaption(PageId::Ref), "REF");
}

TEST_F(Reference, AMissingReferenceCurveSwitchesTheStageOff) {
  std::vector<TestCurve> curves = TwoCells(5);
  // Injection 6 has a flow cell 2 curve but none on flow cell 1, the chosen reference.
  curves.push_back(SampledCurve(2, 6, 0.0, 1.0, 10, [](double t) { return t; }));
  Load(curves);
  a.Switch.Solvent = true;
  ChooseReference(a, 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(
      host.messages[0].text,
      "Reference curve not found.\n\nInjection 6 does not have curve for reference flow cell");
  EXPECT_EQ(host.messages[0].caption, "Reference Error");
  EXPECT_EQ(host.messages[0].icon, Icon::Warning);
  EXPECT_FALSE(a.Switch.Reference);
  // Solvent correction is switched off along with the reference it depends on.
  EXPECT_FALSE(a.Switch.Solvent);
  EXPECT_TRUE(a.Page.Ref.RefNoneButton.Checked);
  EXPECT_FALSE(a.Store.Slot(StageReference).Allocated());
}

TEST_F(Reference, AReferenceThatFailsDuringALoadLeavesNoSlotForTheLaterStages) {
  std::vector<TestCurve> curves = TwoCells(5);
  curves.push_back(SampledCurve(2, 6, 0.0, 1.0, 10, [](double t) { return t; }));
  Load(curves);
  // Settings of an earlier analysis, applied while the load holds the controls still.
  a.UpdatingControls = true;
  a.Page.Ref.RefNoneButton.Checked = false;
  a.Page.Ref.Ref1Button.Checked = true;
  a.Switch.Reference = true;
  a.Page.Blank.BlankNoneButton.Checked = false;
  a.Page.Blank.BlankClosestButton.Checked = true;
  a.Switch.Blank = true;
  a.RunPipeline(StageRaw);
  a.UpdatingControls = false;
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].caption, "Reference Error");
  EXPECT_FALSE(a.Switch.Reference);
  // The half-written referenced curves are gone: nothing after the stage reads them.
  EXPECT_FALSE(a.Store.Slot(StageReference).Allocated());
  // With the reference slot gone, the solvent stage takes its input straight from the cut stage.
  EXPECT_EQ(a.Store.FindInputStage(StageSolvent), StageCut);
  EXPECT_NE(a.Store.FindInputStage(StageBound), StageReference);
}

TEST_F(Reference, ReferenceOfTheOnlyFlowCellFailsWithTheStagesOwnMessage) {
  // With only flow cell 1 present, choosing it as reference leaves no sample curve, and the
  // generic "Error" caption is used instead of "Reference Error".
  Load({SampledCurve(1, 1, 0.0, 1.0, 10, [](double t) { return t; }),
        SampledCurve(1, 2, 0.0, 1.0, 10, [](double t) { return t; })});
  ChooseReference(a, 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].caption, "Error");
  EXPECT_EQ(host.messages[0].text,
            "An error occurred while Referencing the data.\nThe Reference function has been "
            "turned off.");
  EXPECT_FALSE(a.Switch.Reference);
  EXPECT_FALSE(a.Store.Slot(StageReference).Allocated());
}

TEST_F(Reference, AJumpIsTakenOnlyFromTheInjection) {
  // The reference falls by 30 at 120 s and is flat on both sides; the sample is flat 100.
  Load({SampledCurve(1, 1, -20.0, 1.0, 241, [](double t) { return t <= 120 ? 50.0 : 20.0; }),
        SampledCurve(2, 1, -20.0, 1.0, 241, [](double) { return 100.0; })});
  a.Page.Ref.JumpRefButton.Checked = true;
  a.Page.Ref.CurveRefButton.Checked = false;
  a.Page.Ref.StopRefBox.Text = "120";
  // Marks the typed end of 120 as the user's, so it is not replaced by the middle of the data.
  a.WindowSetByUser[StageReference] = true;
  ChooseReference(a, 1);
  EXPECT_DOUBLE_EQ(JumpAt(a, StageCut, 0, 120), 30.0);
  const std::vector<double> x = Xs(StageReference, 0);
  const std::vector<double> y = Ys(StageReference, 0);
  for (size_t j = 0; j < x.size(); ++j)
    EXPECT_DOUBLE_EQ(y[j], x[j] >= 0 && x[j] <= 120 ? 70.0 : 100.0) << x[j];
}

TEST_F(Reference, JumpsNearTheEndsOfACurveAreZero) {
  Load({SampledCurve(1, 1, 0.0, 1.0, 100, [](double t) { return t; })});
  EXPECT_EQ(JumpAt(a, StageCut, 0, 1.0), 0.0);   // nothing 2 s before
  EXPECT_EQ(JumpAt(a, StageCut, 0, 98.5), 0.0);  // nothing 2 s after
  // For y = t the values on either side differ, so the jump is not a plain difference of
  // neighbouring values.
  EXPECT_EQ(JumpAt(a, StageCut, 0, 6.0), 0.0);   // a line has no jump
}

TEST_F(Reference, AnUntouchedInjectionEndIsTheMiddleOfTheData) {
  Load(TwoCells(2));
  a.Page.Ref.StopRefBox.Text = "3";  // typed, but the window is not marked as the user's
  ChooseReference(a, 1);
  // The data span 0 to 9 s; the middle, 4.5, is written with two decimals.
  EXPECT_EQ(a.Page.Ref.StopRefBox.Text, "4.50");
}

TEST_F(Reference, AUsersInjectionEndComesBackWhenTheDataAllowIt) {
  Load(TwoCells(2));  // 0..9 s
  a.Page.Ref.StopRefBox.Text = "7";
  // Marks 7 as the user's value, so later runs keep it while it lies inside the data.
  StopRefBoxChange(a);
  ChooseReference(a, 1);
  EXPECT_EQ(a.Page.Ref.StopRefBox.Text, "7");
  a.Page.Crop.StartCropBox.Text = "0";
  a.Page.Crop.StopCropBox.Text = "4";
  a.Page.Crop.CropCheck.Checked = true;
  CropCheckClick(a);
  // Cropped to 0 to 4, the end of 7 lies outside, so the box shows the middle and the note keeps
  // the set value.
  EXPECT_EQ(a.Page.Ref.StopRefBox.Text, "2.00");  // the middle of 0..4 while cropped
  EXPECT_EQ(ForcedWindowNote(a, StageReference), "Injection end moved inside the data (set: 7)");
  a.Page.Crop.CropCheck.Checked = false;
  CropCheckClick(a);
  EXPECT_EQ(a.Page.Ref.StopRefBox.Text, "7");
}

TEST_F(Reference, ButtonsFollowTheFlowCellsOfTheData) {
  Load({SampledCurve(3, 1, 0.0, 1.0, 10, [](double t) { return t; })});
  a.Page.Ref.Ref3Button.Checked = true;
  a.Page.Ref.RefNoneButton.Checked = false;
  a.Switch.Reference = true;
  RefPageShow(a);
  EXPECT_TRUE(a.Page.Ref.RefNoneButton.Checked);
  // The data's only flow cell cannot be the reference: its button is disabled and the stage goes
  // off.
  EXPECT_FALSE(a.Page.Ref.Ref3Button.Enabled);
  EXPECT_FALSE(a.Switch.Reference);
  EXPECT_FALSE(a.Page.Ref.CurveRefButton.Enabled);

  Load(TwoCells(1));
  RefPageShow(a);
  EXPECT_TRUE(a.Page.Ref.Ref1Button.Enabled);
  EXPECT_TRUE(a.Page.Ref.Ref2Button.Enabled);
  // Buttons are enabled only for the flow cells the loaded data have.
  EXPECT_FALSE(a.Page.Ref.Ref3Button.Enabled);
}

}  // namespace
}  // namespace delvorin::testing
