// Injection alignment: the steepest segment, its limits, hand-set times and the time
// window that follows the data.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/flags.h"
#include "core/stages/align.h"
#include "core/stages/time_window.h"
#include "fit/number_text.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

using Align = StageTest;

// 0 before the step, 2 at 10 s, 12 at 11 s, then flat.
TestCurve Step(int injection, double at) {
  TestCurve c = SampledCurve(1, injection, 0.0, 1.0, 30, [at](double t) {
    return t < at ? 0.0 : t < at + 0.5 ? 2.0 : 12.0;
  });
  return c;
}

TEST_F(Align, SteepestSegmentMeetsTheZeroLine) {
  Load({Step(1, 10), SampledCurve(1, 2, 0.0, 1.0, 30, [](double) { return 5.0; })});
  a.Page.Align.StartAlignBox.Text = "5";
  a.Page.Align.StopAlignBox.Text = "20";
  a.WindowSetByUser[StageAlign] = true;
  a.Page.Align.AlignCheck.Checked = true;
  AlignCheckClick(a);
  // The segment (10, 2)-(11, 12) has slope 10: 10 - 2 / 10.
  EXPECT_DOUBLE_EQ(a.Store.Info().InjectionTime[0], 9.8);
  EXPECT_DOUBLE_EQ(Xs(StageAlign, 0)[10], 10 - 9.8);
  // A flat curve keeps time 0, clamped into the window: 5.
  EXPECT_DOUBLE_EQ(a.Store.Info().InjectionTime[1], 5.0);
  EXPECT_EQ(a.TabCaption(PageId::Align), "ALIGN");
}

TEST_F(Align, TimesOutsideTheWindowTakeTheNearerBound) {
  // Slope 1 everywhere, the first segment of the window wins the tie.
  Load({SampledCurve(1, 1, 0.0, 1.0, 30, [](double t) { return t - 20; }),
        SampledCurve(1, 2, 0.0, 1.0, 30, [](double t) { return t + 20; })});
  EXPECT_DOUBLE_EQ(SteepestSegmentTime(a, StageCut, 0, 0.0, 5.0), 5.0);     // crosses at 20
  EXPECT_DOUBLE_EQ(SteepestSegmentTime(a, StageCut, 1, 10.0, 15.0), 10.0);  // crosses at -20
  EXPECT_DOUBLE_EQ(SteepestSegmentTime(a, StageCut, 0, 0.0, 25.0), 20.0);
}

TEST_F(Align, InjectionStartFallsBetweenSamplesWhereTheRiseBegins) {
  // Curves sampled every second.
  struct Case {
    const char* what;
    double start;
    double (*response)(double t);  // t from the injection start
    double expected;
  };
  const std::vector<Case> cases = {
      // A fast rise: the step shows one sample after it began; traced back along its bend.
      {"fast rise", 10.3, [](double t) { return 40 * (1 - std::exp(-0.5 * t)); }, 10.3},
      // A jump with nothing after it to place it: the middle of its interval.
      {"jump", 10.3, [](double) { return 10.0; }, 10.5},
      // A bulk ramp of 1.5 s that ends between the second and third risen points bends
      // the rise there; its first two points lie on the straight ramp.
      {"short ramp", 10.7, [](double t) { return 5 * std::min(1.0, t / 1.5); }, 10.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto response = c.response;
    const double start = c.start;
    Load({SampledCurve(1, 1, 0.0, 1.0, 30, [response, start](double t) {
      return t < start ? 0.0 : response(t - start);
    })});
    EXPECT_NEAR(SteepestSegmentTime(a, StageCut, 0, 5.0, 15.0), c.expected, 1e-9);
  }
}

TEST(TimeWindowRule, PushesAUserWindowInsideTheData) {
  // Data 0..400, user window 50..500: the stop box comes back to 390.
  const TimeWindow w = PushInsideData({50, 500, 505}, 0, 400);
  EXPECT_EQ(w.a, 50);
  EXPECT_EQ(w.b, 390);
  const TimeWindow low = PushInsideData({-20, -10, -5}, 0, 400);
  EXPECT_EQ(low.a, 5);
  EXPECT_EQ(low.b, 10);
  EXPECT_EQ(low.c, 15);
  const TimeWindow high = PushInsideData({450, 460, 470}, 0, 400);
  EXPECT_EQ(high.a, 385);
  EXPECT_EQ(high.b, 390);
  EXPECT_EQ(high.c, 395);
}

TEST_F(Align, WindowFollowsTheDataUntilTheUserSetsIt) {
  Load({SampledCurve(1, 1, 0.0, 1.0, 401, [](double) { return 0.0; })});
  a.Page.Align.StartAlignBox.Text = "7";
  a.Page.Align.AlignCheck.Checked = true;
  AlignCheckClick(a);
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Align.StartAlignBox.Text, -1), 100.0);
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Align.StopAlignBox.Text, -1), 200.0);
  a.Page.Align.StartAlignBox.Text = "50";
  a.Page.Align.StopAlignBox.Text = "500";
  StartAlignBoxChange(a);
  a.RunPipeline(StageAlign);
  EXPECT_EQ(a.Page.Align.StartAlignBox.Text, "50");
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Align.StopAlignBox.Text, -1), 390.0);
  EXPECT_EQ(host.timerStarts, 1);  // the box change scheduled a run
}

TEST_F(Align, HandSetTimesMoveTheBrowsedCurveInPlace) {
  Load({Step(1, 10), Step(2, 12), Step(3, 14)});
  a.Page.Align.AlignCheck.Checked = true;
  AlignCheckClick(a);
  a.Page.Align.AlignUpDown.Position = 1;
  AlignUpDownClick(a, 0);
  EXPECT_EQ(a.Page.Align.AlignLabel.Text, "2");
  EXPECT_TRUE(a.Page.Align.AutoCheck.Checked);

  a.Page.Align.InjTimeBox.Text = "12.3";
  InjTimeBoxChange(a);
  EXPECT_DOUBLE_EQ(a.Store.Info().InjectionTime[1], 12.3);
  EXPECT_FALSE(a.Page.Align.AutoCheck.Checked);
  EXPECT_EQ(a.Store.Info().AutoAlign[1], 0);
  EXPECT_NEAR(Xs(StageAlign, 1)[0], -12.3, 1e-12);

  InjTimeUpDownClick(a, true);  // up: 0.1 s earlier, the curve 0.1 s to the right
  EXPECT_EQ(a.Page.Align.InjTimeBox.Text, FormatByMagnitude(12.2));
  EXPECT_NEAR(a.Store.Info().InjectionTime[1], 12.2, 1e-12);
  EXPECT_NEAR(Xs(StageAlign, 1)[0], -12.2, 1e-12);
  // A run keeps the hand-set time.
  a.RunPipeline(StageAlign);
  EXPECT_NEAR(a.Store.Info().InjectionTime[1], 12.2, 1e-12);
}

TEST_F(Align, TheBrowsedTimeIsThatOfTheCurveShownAtThePosition) {
  Load({Step(1, 10), Step(2, 12), Step(3, 14)});
  a.Store.Raw().CurveFlags[0] |= CurveHidden;  // injection 1 hidden
  a.RunPipeline(StageRaw);
  a.Page.Align.StartAlignBox.Text = "0";
  a.Page.Align.StopAlignBox.Text = "29";
  a.WindowSetByUser[StageAlign] = true;
  a.Page.Align.AlignCheck.Checked = true;
  AlignCheckClick(a);
  EXPECT_EQ(BrowsedRawCurve(a), 1);
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Align.InjTimeBox.Text, 0), 11.8);
}

}  // namespace
}  // namespace delvorin::testing
