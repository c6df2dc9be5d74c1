// The time windows of the Align, Dmso and Bound pages against a data range that shrinks and
// grows again: a window the user set comes back whole, one that follows the data follows it.
#include "core/stages/time_window.h"
#include "core/stages/align.h"
#include "core/stages/solvent.h"
#include "core/stages/zero_crop.h"
#include "fit/number_text.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

class TimeWindows : public StageTest {
 protected:
  // One curve from 0 to 400 s with a step at 55 s, so that the automatic injection time
  // depends on the search window.
  void SetUp() override {
    Load({SampledCurve(1, 1, 0.0, 1.0, 401, [](double t) { return t < 55 ? 0.0 : 10.0; })});
    a.Page.Crop.StartCropBox.Text = "100";
    a.Page.Crop.StopCropBox.Text = "300";
  }
  void Crop(bool on) {
    a.Page.Crop.CropCheck.Checked = on;
    CropCheckClick(a);
  }
  void UserAlignWindow(const std::string& start, const std::string& stop) {
    a.Page.Align.StartAlignBox.Text = start;
    a.Page.Align.StopAlignBox.Text = stop;
    StartAlignBoxChange(a);
    a.RunPipeline(StageAlign);
  }
  std::pair<std::string, std::string> AlignBoxes() const {
    return {a.Page.Align.StartAlignBox.Text, a.Page.Align.StopAlignBox.Text};
  }
  using Texts = std::pair<std::string, std::string>;
};

TEST_F(TimeWindows, CropOnAndOffGivesBackTheUsersWindowAndTheAnalysis) {
  a.Page.Align.AlignCheck.Checked = true;
  AlignCheckClick(a);
  UserAlignWindow("50", "60");
  const double injection = a.Store.Info().InjectionTime[0];
  // A jump with nothing after it to place it: the middle of its sample interval.
  EXPECT_DOUBLE_EQ(injection, 54.5);

  // The cropped data start at 100 s: the boxes show what the stage now uses.
  Crop(true);
  EXPECT_EQ(AlignBoxes(), Texts(FormatByMagnitude(105.0), FormatByMagnitude(110.0)));
  EXPECT_TRUE(a.HeldWindows[StageAlign].Forced);
  EXPECT_EQ(UserWindowText(a, StageAlign, 0, a.Page.Align.StartAlignBox), "50");
  EXPECT_EQ(UserWindowText(a, StageAlign, 1, a.Page.Align.StopAlignBox), "60");
  EXPECT_EQ(ForcedWindowNote(a, StageAlign), "Window moved inside the data (set: 50 to 60)");
  a.RunPipeline(StageRaw);  // another run, forced again from the user's values
  EXPECT_EQ(AlignBoxes(), Texts(FormatByMagnitude(105.0), FormatByMagnitude(110.0)));

  Crop(false);
  EXPECT_EQ(AlignBoxes(), Texts("50", "60"));
  EXPECT_FALSE(a.HeldWindows[StageAlign].Forced);
  EXPECT_EQ(ForcedWindowNote(a, StageAlign), "");
  EXPECT_DOUBLE_EQ(a.Store.Info().InjectionTime[0], injection);
}

TEST_F(TimeWindows, ABoxTheUserChangesWhileForcedTakesTheNewValue) {
  UserAlignWindow("50", "60");
  Crop(true);
  // The stop box is typed anew; the start box still shows the forced value.
  a.Page.Align.StopAlignBox.Text = "250";
  StopAlignBoxChange(a);
  a.RunPipeline(StageAlign);
  EXPECT_EQ(AlignBoxes(), Texts(FormatByMagnitude(105.0), "250"));
  EXPECT_EQ(UserWindowText(a, StageAlign, 0, a.Page.Align.StartAlignBox), "50");
  Crop(false);
  EXPECT_EQ(AlignBoxes(), Texts("50", "250"));
}

TEST_F(TimeWindows, TheThirdBoxOfTheDmsoWindowComesBackToo) {
  a.Page.Dmso.StartDMSOBox.Text = "30";
  a.Page.Dmso.StopDMSOBox.Text = "80";
  a.Page.Dmso.InjEndBox.Text = "90";
  StartDMSOBoxChange(a);
  a.RunPipeline(StageRaw);
  a.Page.Crop.StartCropBox.Text = "0";
  a.Page.Crop.StopCropBox.Text = "64";
  Crop(true);
  // Data now 0..64: the injection end goes to 59, the stop to 54; the start is kept.
  EXPECT_EQ(a.Page.Dmso.StartDMSOBox.Text, "30");
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Dmso.StopDMSOBox.Text, 0), 54.0);
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Dmso.InjEndBox.Text, 0), 59.0);
  EXPECT_EQ(ForcedWindowNote(a, StageSolvent),
            "Window moved inside the data (set: 30 to 80, injection end 90)");
  Crop(false);
  EXPECT_EQ(a.Page.Dmso.StopDMSOBox.Text, "80");
  EXPECT_EQ(a.Page.Dmso.InjEndBox.Text, "90");
}

TEST_F(TimeWindows, AWindowThatFollowsTheDataKeepsFollowingIt) {
  Crop(true);
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Align.StartAlignBox.Text, 0), 150.0);
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Align.StopAlignBox.Text, 0), 200.0);
  EXPECT_FALSE(a.HeldWindows[StageAlign].Forced);
  Crop(false);
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Align.StartAlignBox.Text, 0), 100.0);
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Align.StopAlignBox.Text, 0), 200.0);
}

TEST_F(TimeWindows, AResetForgetsTheHeldWindow) {
  UserAlignWindow("50", "60");
  Crop(true);
  ASSERT_TRUE(a.HeldWindows[StageAlign].Forced);
  a.Reset();
  EXPECT_FALSE(a.HeldWindows[StageAlign].Forced);
  EXPECT_EQ(UserWindowText(a, StageAlign, 0, a.Page.Align.StartAlignBox), "");
}

}  // namespace
}  // namespace delvorin::testing
