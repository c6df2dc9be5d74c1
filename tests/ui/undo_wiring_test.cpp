// Undo and redo in the real window: typing into a box of the Crop page, Ctrl+Z and the tool
// buttons, the page the window shows and the buttons' states at idle.
#include "ui/undo_wiring.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include "core/settings_script.h"
#include "support/qt_test_app.h"
#include "support/synthetic_run.h"
#include "ui/main_form.h"
#include "ui/stage_tab_bar.h"

namespace delvorin {
namespace {

// Each test starts with the window shown, two synthetic curves loaded, cropping on from 2 to 30
// through the settings script, and the Crop page showing with StartCropBox found by name.
class UndoWiringTest : public testing::QtAppTest {
 protected:
  void SetUp() override {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Analysis& a = form.analysis();
    ASSERT_TRUE(testing::LoadCurves(
        a, {testing::SampledCurve(1, 1, 0.0, 1.0, 41, [](double t) { return t; }),
            testing::SampledCurve(1, 2, 0.0, 1.0, 41, [](double t) { return 2 * t; })}));
    std::string error;
    // Settings applied this way leave no undo step, which the first test checks with Undo disabled
    // at idle.
    ASSERT_TRUE(ApplySettings(
        a, {{"StartCropBox", "2", ""}, {"StopCropBox", "30", ""}, {"CropCheck", "1", ""}}, error))
        << error;
    ASSERT_TRUE(form.PageControl()->RequestPage(static_cast<int>(PageId::Crop)));
    box = form.findChild<QLineEdit*>("StartCropBox");
    ASSERT_NE(box, nullptr);
  }
  ~UndoWiringTest() override { form.host().autoAnswer = true; }

  // Returns -1 when the crop stage has no buffer or no curves, so a missing result fails the time
  // checks instead of reading out of range.
  double FirstCroppedTime() {
    const StageBuffer& slot = form.analysis().Store.Slot(StageCrop);
    return slot.Allocated() && slot.CurveCount > 0 ? slot.X(0)[0] : -1.0;
  }
  // The actions' states change only when Undo().ApplicationIdle() runs, so the tests call it
  // before reading them.
  bool UndoEnabled() { return form.Action("UndoButton")->isEnabled(); }
  bool RedoEnabled() { return form.Action("RedoButton")->isEnabled(); }

  TMainForm form;
  QLineEdit* box = nullptr;
};

TEST_F(UndoWiringTest, CtrlZTakesBackTheTypedNumberAndRecomputes) {
  form.Undo().ApplicationIdle();
  EXPECT_FALSE(UndoEnabled());  // the settings script recorded nothing
  EXPECT_FALSE(RedoEnabled());
  EXPECT_DOUBLE_EQ(FirstCroppedTime(), 2.0);

  box->setFocus();
  // Moves the cursor to the end without selecting, so the typed "5" is appended: "2" becomes "25".
  box->end(false);
  QTest::keyClicks(box, "5");
  EXPECT_EQ(box->text(), "25");
  // Runs the delayed recompute at once, so the crop stage reflects 25 without waiting for the
  // timer.
  form.analysis().TimerExpired();  // the delayed run the typing asked for
  EXPECT_DOUBLE_EQ(FirstCroppedTime(), 25.0);
  form.Undo().ApplicationIdle();
  EXPECT_TRUE(UndoEnabled());
  EXPECT_FALSE(RedoEnabled());

  // Ctrl+Z in the box restores "2" in both the widget and the analysis field and recomputes the
  // crop stage.
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "2");
  EXPECT_EQ(form.analysis().Page.Crop.StartCropBox.Text, "2");
  EXPECT_DOUBLE_EQ(FirstCroppedTime(), 2.0);
  form.Undo().ApplicationIdle();
  EXPECT_FALSE(UndoEnabled());
  EXPECT_TRUE(RedoEnabled());

  form.Action("RedoButton")->trigger();
  EXPECT_EQ(box->text(), "25");
  EXPECT_DOUBLE_EQ(FirstCroppedTime(), 25.0);
  form.Undo().ApplicationIdle();
  EXPECT_TRUE(UndoEnabled());
  EXPECT_FALSE(RedoEnabled());
}

// Backspace empties the box and "7.5" is typed, yet the history holds one step from "2" to "7.5":
// edits to the same box merge.
TEST_F(UndoWiringTest, BackspaceAndTypingMergeIntoOneStep) {
  box->setFocus();
  box->end(false);
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, "7.5");
  EXPECT_EQ(box->text(), "7.5");
  const UndoHistory& history = form.analysis().Undo;
  ASSERT_EQ(history.Steps(), 1);
  EXPECT_EQ(history.Item(0).oldText, "2");
  EXPECT_EQ(history.Item(0).newText, "7.5");
  // Sent to the window rather than the box, Ctrl+Z still undoes the step.
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "2");
}

TEST_F(UndoWiringTest, UndoFromAnotherPageFirstShowsThePageOfTheStep) {
  box->setFocus();
  QTest::keyClicks(box, "0");
  ASSERT_TRUE(form.PageControl()->RequestPage(static_cast<int>(PageId::Zero)));
  form.Undo().ApplicationIdle();  // the button is enabled once the window is idle
  // The first press only brings back the Crop page and its bottom panel; the text stays "20" until
  // the second press undoes it.
  form.Action("UndoButton")->trigger();
  EXPECT_EQ(form.PageControl()->currentIndex(), static_cast<int>(PageId::Crop));
  EXPECT_EQ(form.analysis().ActivePage, PageId::Crop);
  EXPECT_TRUE(form.BottomPanel()->isVisible());
  EXPECT_EQ(box->text(), "20");
  form.Action("UndoButton")->trigger();
  EXPECT_EQ(box->text(), "2");
}

}  // namespace
}  // namespace delvorin
