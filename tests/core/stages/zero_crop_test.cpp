// Zeroing on a baseline window and cropping to a time window, with and without time bins.
#include <cmath>

#include "core/flags.h"
#include "core/stages/zero_crop.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

using ZeroCrop = StageTest;

// y = 10 + t on 1 s steps from 0 to 20 (flow cell 1) and y = 2 t from 5 to 25 (flow cell 2).
std::vector<TestCurve> Ramps() {
  return {SampledCurve(1, 1, 0.0, 1.0, 21, [](double t) { return 10 + t; }),
          SampledCurve(2, 1, 5.0, 1.0, 21, [](double t) { return 2 * t; })};
}

TEST_F(ZeroCrop, EmptyBoxesSubtractEachCurvesMeanOverAllItsPoints) {
  Load(Ramps());
  a.Page.Zero.ZeroCheck.Checked = true;
  ZeroCheckClick(a);
  ASSERT_TRUE(a.Store.Slot(StageZero).Allocated());
  // The input's range is 0..25: every point of both curves is in the window.
  EXPECT_DOUBLE_EQ(Ys(StageZero, 0).front(), 10.0 - 20.0);
  EXPECT_DOUBLE_EQ(Ys(StageZero, 1).front(), 10.0 - 30.0);
  EXPECT_EQ(a.TabCaption(PageId::Zero), "ZERO");
}

TEST_F(ZeroCrop, BaselineWindowAndHiddenPoints) {
  Load(Ramps());
  a.Page.Zero.StartZeroBox.Text = "0";
  a.Page.Zero.StopZeroBox.Text = "2";
  // A point hidden on the zeroed graph still counts in the baseline but is not copied.
  a.Store.Raw().PointFlags(0)[1] = WithHideLevel(0, 12);
  a.RunPipeline(StageRaw);  // as hiding a point does
  a.Page.Zero.ZeroCheck.Checked = true;
  ZeroCheckClick(a);
  EXPECT_EQ(Count(StageZero, 0), 20);
  EXPECT_DOUBLE_EQ(Ys(StageZero, 0)[0], -1.0);          // 10 less the mean of 10, 11, 12
  EXPECT_DOUBLE_EQ(Ys(StageZero, 1)[0], 10.0);          // no point of curve 2 before 5 s
  EXPECT_EQ(a.Store.Slot(StageCut).PointCount[0], 21);  // still there before the stage
}

TEST_F(ZeroCrop, SwitchingZeroOffFreesItsSlotAndCropReadsTheCut) {
  Load(Ramps());
  a.Page.Zero.ZeroCheck.Checked = true;
  ZeroCheckClick(a);
  a.Page.Crop.StartCropBox.Text = "10";
  a.Page.Crop.StopCropBox.Text = "20";
  a.Page.Crop.CropCheck.Checked = true;
  CropCheckClick(a);
  a.Page.Zero.ZeroCheck.Checked = false;
  ZeroCheckClick(a);
  EXPECT_FALSE(a.Store.Slot(StageZero).Allocated());
  EXPECT_DOUBLE_EQ(Ys(StageCrop, 0).front(), 20.0);  // uncorrected 10 + t at t = 10
}

TEST_F(ZeroCrop, CropKeepsBothEndsOfTheWindow) {
  Load(Ramps());
  a.Page.Crop.StartCropBox.Text = "10";
  a.Page.Crop.StopCropBox.Text = "20";
  a.Page.Crop.CropCheck.Checked = true;
  CropCheckClick(a);
  EXPECT_EQ(Count(StageCrop, 0), 11);
  EXPECT_EQ(Count(StageCrop, 1), 11);
  EXPECT_EQ(a.Store.Slot(StageCrop).Capacity, 11);
  EXPECT_EQ(Xs(StageCrop, 0).front(), 10.0);
  EXPECT_EQ(Xs(StageCrop, 0).back(), 20.0);
  EXPECT_EQ(a.Store.Slot(StageCrop).RawPointIndex(0)[0], 10);
}

TEST_F(ZeroCrop, TooFewPointsSwitchesCropOffAndTheRunGoesOn) {
  Load(Ramps());
  a.Page.Zero.ZeroCheck.Checked = true;
  ZeroCheckClick(a);
  a.Page.Crop.CropCheck.Checked = true;  // both boxes empty: the window is [0, 0]
  CropCheckClick(a);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Not enough points in selected region");
  EXPECT_EQ(host.messages[0].caption, "Crop Error");
  EXPECT_FALSE(a.Switch.Crop);
  EXPECT_FALSE(a.Page.Crop.CropCheck.Checked);
  EXPECT_FALSE(a.Store.Slot(StageCrop).Allocated());
  EXPECT_TRUE(a.Store.Slot(StageZero).Allocated());
}

TEST_F(ZeroCrop, AveragingInTimeBins) {
  Load({SampledCurve(1, 1, 12.0, 1.0, 12, [](double t) { return t * t; })});  // 12..23 s
  a.Page.Crop.StartCropBox.Text = "12";
  a.Page.Crop.StopCropBox.Text = "20";
  a.Page.Crop.CropSecondsBox.Text = "5";
  a.Page.Crop.CropAverageCheck.Checked = true;
  a.Page.Crop.CropCheck.Checked = true;
  CropCheckClick(a);
  // Bins (10, 15] and (15, 20]: 12..15 and 16..20.
  ASSERT_EQ(Count(StageCrop, 0), 2);
  EXPECT_DOUBLE_EQ(Xs(StageCrop, 0)[0], 13.5);
  EXPECT_DOUBLE_EQ(Ys(StageCrop, 0)[0], (144 + 169 + 196 + 225) / 4.0);
  EXPECT_DOUBLE_EQ(Xs(StageCrop, 0)[1], 18.0);
  // A bin takes the point marks of the first point after it, the last bin the curve's end.
  EXPECT_EQ(a.Store.Slot(StageCrop).RawPointIndex(0)[0], 4);   // the point at 16 s
  EXPECT_EQ(a.Store.Slot(StageCrop).RawPointIndex(0)[1], 11);  // the point at 23 s

  a.Page.Crop.CropSecondsBox.Text = "";  // "Average" without a width crops plainly
  CropAverageCheckClick(a);
  EXPECT_EQ(Count(StageCrop, 0), 9);
}

TEST_F(ZeroCrop, ABinWidthFarBelowTheTimeStepStillEnds) {
  Load({SampledCurve(1, 1, 0.0, 1000.0, 5, [](double t) { return t; })});
  a.Page.Crop.StartCropBox.Text = "0";
  a.Page.Crop.StopCropBox.Text = "4000";
  a.Page.Crop.CropSecondsBox.Text = "1e-300";
  a.Page.Crop.CropAverageCheck.Checked = true;
  a.Page.Crop.CropCheck.Checked = true;
  CropCheckClick(a);
  EXPECT_EQ(Count(StageCrop, 0), 5);  // every point its own bin
}

}  // namespace
}  // namespace delvorin::testing
