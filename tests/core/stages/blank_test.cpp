// Blank subtraction: closest and average blanks, removed blanks, codes and the warnings.
#include "core/stages/blank.h"
#include "core/stages/zero_crop.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

using Blank = StageTest;

// Injection i on flow cell fc responds with the constant 100 i.
TestCurve Level(int fc, int injection) {
  return SampledCurve(fc, injection, 0.0, 1.0, 5,
                      [injection](double) { return 100.0 * injection; });
}

void Choose(Analysis& a, bool closest) {
  BlankPage& page = a.Page.Blank;
  page.BlankNoneButton.Checked = false;
  page.BlankClosestButton.Checked = closest;
  page.BlankAverageButton.Checked = !closest;
  BlankNoneButtonClick(a);
}

TEST_F(Blank, ClosestBlankInTheRunAndTheEarlierOnATie) {
  std::vector<TestCurve> curves;
  for (int i = 1; i <= 11; ++i) curves.push_back(Level(1, i));
  Load(curves);
  for (int i = 1; i <= 11; ++i) SetConcentration(i, i == 1 || i == 6 || i == 11 ? "0" : "5n");
  Choose(a, true);
  ASSERT_EQ(a.Store.Slot(StageBlank).CurveCount, 11);
  EXPECT_DOUBLE_EQ(Ys(StageBlank, 7)[0], 800.0 - 600.0);  // injection 8: blank 6
  EXPECT_DOUBLE_EQ(Ys(StageBlank, 2)[0], 300.0 - 100.0);  // injection 3: blank 1
  EXPECT_DOUBLE_EQ(Ys(StageBlank, 3)[0], 400.0 - 600.0);  // injection 4: 6 (2 away) beats 1 (3)
  EXPECT_DOUBLE_EQ(Ys(StageBlank, 1)[0], 200.0 - 100.0);  // injection 2: 1 (1 away)
  EXPECT_DOUBLE_EQ(Ys(StageBlank, 5)[0], 0.0);            // a blank less itself
  EXPECT_EQ(a.TabCaption(PageId::Blank), "BLANK");
}

TEST_F(Blank, ACurvedBlankIsSubtractedExactlyAfterAveragingInTimeBins) {
  // A blank y = t^2 and a sample y = t^2 + 100, sampled every second and averaged into 5 s
  // bins: the blank is read at the sample's bin times, where the sample interval of the
  // raw data (1 s) guesses an index five times too far.
  Load({SampledCurve(1, 1, 0.0, 1.0, 61, [](double t) { return t * t; }),
        SampledCurve(1, 2, 0.0, 1.0, 61, [](double t) { return t * t + 100; })});
  SetConcentration(1, "0");
  SetConcentration(2, "1u");
  a.Page.Crop.StartCropBox.Text = "0";
  a.Page.Crop.StopCropBox.Text = "60";
  a.Page.Crop.CropSecondsBox.Text = "5";
  a.Page.Crop.CropAverageCheck.Checked = true;
  a.Page.Crop.CropCheck.Checked = true;
  CropCheckClick(a);
  ASSERT_GE(Count(StageCrop, 1), 10);
  Choose(a, true);
  ASSERT_EQ(a.Store.FindInputStage(StageBlank), StageCrop);
  const std::vector<double> y = Ys(StageBlank, 1);
  ASSERT_EQ(y.size(), static_cast<size_t>(Count(StageCrop, 1)));
  for (size_t i = 0; i < y.size(); ++i) EXPECT_EQ(y[i], 100.0) << Xs(StageBlank, 1)[i];
}

TEST_F(Blank, ASampleHalfWayBetweenBlanksTakesTheEarlierOne) {
  Load({Level(1, 1), Level(1, 2), Level(1, 3)});
  SetConcentration(1, "0");
  SetConcentration(2, "1u");
  SetConcentration(3, "0");
  Choose(a, true);
  EXPECT_DOUBLE_EQ(Ys(StageBlank, 1)[0], 200.0 - 100.0);
}

TEST_F(Blank, AverageBlanksOfTheSameFlowCell) {
  Load({Level(1, 1), Level(1, 2), Level(1, 3), Level(1, 4), Level(2, 5), Level(2, 6)});
  SetConcentration(1, "0");
  SetConcentration(2, "0");
  SetConcentration(3, "0");
  for (int i = 4; i <= 6; ++i) SetConcentration(i, "1n");
  Choose(a, false);
  ASSERT_EQ(a.Store.Slot(StageBlank).CurveCount, 6);
  EXPECT_DOUBLE_EQ(Ys(StageBlank, 3)[0], 400.0 - 200.0);  // less the mean of 100, 200, 300
  EXPECT_DOUBLE_EQ(Ys(StageBlank, 0)[0], 100.0 - 200.0);
  EXPECT_DOUBLE_EQ(Ys(StageBlank, 4)[0], 500.0);  // flow cell 2 has no blank
}

TEST_F(Blank, CodesLeaveAndRemovedBlanksStayOut) {
  Load({Level(1, 1), Level(1, 2), Level(1, 3), Level(1, 4)});
  SetConcentration(1, "0");
  SetConcentration(2, "d");
  SetConcentration(3, "x");
  SetConcentration(4, "2n");
  Choose(a, true);
  ASSERT_EQ(a.Store.Slot(StageBlank).CurveCount, 2);
  EXPECT_EQ(a.Store.Slot(StageBlank).RawCurve, (std::vector<int32_t>{0, 3}));

  RemoveButtonClick(a, -1);  // no curve chosen
  EXPECT_EQ(host.messages.back().text, "Select (double-click) a curve in the graph on the left");
  EXPECT_EQ(host.messages.back().caption, "Remove Error");
  host.messages.clear();
  RemoveButtonClick(a, 0);  // the only blank
  EXPECT_EQ(a.Store.Info().BlankRemoved[0], 1);
  EXPECT_TRUE(host.messages.empty());  // the page's warning panel says it
  EXPECT_EQ(a.Page.Blank.BlankWarningLabel.Text,
            "No blanks found. All concentrations are geater than zero.");
  EXPECT_TRUE(a.Page.Blank.BlankWarningLabel.Visible);
  EXPECT_FALSE(a.Store.Slot(StageBlank).Allocated());
  AddButtonClick(a, 0);
  EXPECT_EQ(a.Store.Slot(StageBlank).CurveCount, 2);
}

TEST_F(Blank, AFlowCellWithoutBlanksFailsClosest) {
  Load({Level(1, 1), Level(1, 2), Level(2, 3)});
  SetConcentration(1, "0");
  SetConcentration(2, "1n");
  SetConcentration(3, "1n");
  Choose(a, true);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Failed to find blank");
  EXPECT_EQ(host.messages[0].caption, "Nasty Error");
  EXPECT_TRUE(a.Switch.Blank);  // the switch stays; the half-made slot does not
  EXPECT_FALSE(a.Store.Slot(StageBlank).Allocated());
}

TEST_F(Blank, PageWarningsAndBlankStyles) {
  Load({Level(1, 1), Level(1, 2), Level(1, 3)});
  SetConcentration(1, "0");
  SetConcentration(2, "0");
  SetConcentration(3, "0");
  a.Store.Info().BlankRemoved[1] = 1;
  BlankPageShow(a);
  EXPECT_EQ(a.Store.Info().BlankStyle, (std::vector<int>{1, 3, 1}));
  EXPECT_EQ(
      a.Page.Blank.BlankWarningLabel.Text,
      "No samples found. All calculated concentrations are zero. Check entries on Data page.");
  SetConcentration(1, "1n");
  SetConcentration(2, "1n");
  SetConcentration(3, "1n");
  BlankPageShow(a);
  EXPECT_EQ(a.Page.Blank.BlankWarningLabel.Text, "No blanks found. Check entries on Data page.");
  EXPECT_EQ(a.Store.Info().BlankStyle, (std::vector<int>{1024, 1024, 1024}));
  SetConcentration(2, "0");
  BlankPageShow(a);
  EXPECT_FALSE(a.Page.Blank.BlankWarningLabel.Visible);
}

}  // namespace
}  // namespace delvorin::testing
