// The injection of a run: found at the curves' bulk steps where the file records nothing,
// and the default windows of the pages that follow it, on the loaded or the aligned axis.
#include "core/injection_times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/stages/align.h"
#include "core/stages/time_window.h"
#include "fit/number_text.h"
#include "stages/stage_fixture.h"

namespace delvorin::testing {
namespace {

// A curve every second from -60 s to 300 s: a bulk step of `bulk` from 30 s to 90 s on
// top of a slow binding, with an extra spike of `spike` at 0 s.
TestCurve Sensorgram(int injection, double bulk, double spike) {
  return SampledCurve(1, injection, -60.0, 1.0, 361, [=](double t) {
    double y = 100.0 + (t == 0 ? spike : 0.0);
    if (t >= 30 && t < 90) y += bulk + 5 * (1 - std::exp(-(t - 30) / 20));
    if (t >= 90) y += 5 * (1 - std::exp(-60.0 / 20)) * std::exp(-(t - 90) / 100);
    return y;
  });
}

class InjectionTimes : public StageTest {};

TEST_F(InjectionTimes, FoundAtTheTwoLargestStepsOfTheCurves) {
  struct Case {
    const char* what;
    std::vector<TestCurve> curves;
    bool known;
    double start, end;
  };
  const std::vector<Case> cases = {
      {"rising bulk step", {Sensorgram(1, 20, 0)}, true, 29, 89},
      {"falling bulk step", {Sensorgram(1, -20, 0)}, true, 29, 89},
      // One curve's spike at 0 s outweighs its step: the median over the curves holds.
      {"one odd curve",
       {Sensorgram(1, 20, 50), Sensorgram(2, 20, 0), Sensorgram(3, 15, 0)},
       true,
       29,
       89},
      {"flat curves", {SampledCurve(1, 1, 0.0, 1.0, 100, [](double) { return 3.0; })}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(FillRaw(a.Store, c.curves));
    const RunInjection found = FindInjectionInData(a.Store.Raw());
    EXPECT_EQ(found.Known, c.known);
    EXPECT_FALSE(found.Recorded);
    if (!c.known) continue;
    EXPECT_DOUBLE_EQ(found.Start, c.start);
    EXPECT_DOUBLE_EQ(found.End, c.end);
  }
}

// A curve every second from 0 s whose neighbours differ by 1 (`ones` times) and by 2 (`twos`
// times, in that order), alternately up and down, with a step up of `step` at 30 s and down
// at 70 s; the point at 50 s is NaN when `gap` (two of the 1s become no number).
TestCurve StepsOverSmallChanges(int ones, int twos, double step, bool gap) {
  std::vector<double> d;
  for (int i = 0; i < ones + twos; ++i) d.push_back((i % 2 ? -1.0 : 1.0) * (i < ones ? 1 : 2));
  d.insert(d.begin() + 30, step);
  d.insert(d.begin() + 70, -step);
  std::vector<double> y{100.0};
  for (double change : d) y.push_back(y.back() + change);
  if (gap) y[50] = std::nan("");
  return SampledCurve(1, 1, 0.0, 1.0, static_cast<int>(y.size()),
                      [y](double t) { return y[static_cast<size_t>(std::lround(t))]; });
}

// The steps count only when they exceed five times the median change between neighbours:
// of the finite changes, the upper of the two middle ones of an even count.
TEST_F(InjectionTimes, StepsMustExceedFiveTimesTheMedianChange) {
  struct Case {
    const char* what;
    int ones, twos;
    double step;
    bool gap, known;
  };
  const std::vector<Case> cases = {
      {"odd count, median 1, above 5", 51, 48, 5.5, false, true},
      {"odd count, median 1, at 5", 51, 48, 5.0, false, false},
      {"even count, upper middle 2", 50, 48, 9.0, false, false},
      {"even count, upper middle 2, above 10", 50, 48, 10.5, false, true},
      {"even count, middle 1", 51, 47, 6.0, false, true},
      // 48 of 94 finite changes are 1: just enough, the two that are no number not counted.
      {"changes that are no number", 50, 44, 6.0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(FillRaw(a.Store, {StepsOverSmallChanges(c.ones, c.twos, c.step, c.gap)}));
    const RunInjection found = FindInjectionInData(a.Store.Raw());
    EXPECT_EQ(found.Known, c.known);
    if (!c.known) continue;
    EXPECT_DOUBLE_EQ(found.Start, 30);
    EXPECT_DOUBLE_EQ(found.End, 70);
  }
}

TEST_F(InjectionTimes, WindowsFollowTheInjectionInsideTheData) {
  Load({Sensorgram(1, 20, 0)});
  a.Injection = RunInjection{true, true, 30, 90};
  struct Case {
    int stage;
    double a, b, c;
  };
  // A minute of baseline before it, 6 s around its start, its middle third for the
  // solvent, its last fifth for the bound responses.
  const std::vector<Case> cases = {{StageZero, -30, 25, 0},
                                   {StageCrop, -30, 300, 0},
                                   {StageAlign, 24, 36, 0},
                                   {StageSolvent, 50, 70, 90},
                                   {StageBound, 78, 87, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    const auto w = InjectionWindow(a, c.stage, -60, 300);
    ASSERT_TRUE(w.has_value());
    EXPECT_DOUBLE_EQ(w->a, c.a);
    EXPECT_DOUBLE_EQ(w->b, c.b);
    if (c.stage == StageSolvent) {
      EXPECT_DOUBLE_EQ(w->c, c.c);
    }
  }
  // No baseline before an injection at the first point; an unknown injection: no window.
  EXPECT_FALSE(InjectionWindow(a, StageZero, 30, 300).has_value());
  EXPECT_FALSE(InjectionWindow(a, StageKinetics, -60, 300).has_value());
  a.Injection.Known = false;
  EXPECT_FALSE(InjectionWindow(a, StageAlign, -60, 300).has_value());
}

TEST_F(InjectionTimes, AlignedStagesSeeTheInjectionFromZero) {
  Load({Sensorgram(1, 20, 0)});
  a.Injection = RunInjection{true, false, 30, 90};
  const auto before = InjectionOnInput(a, StageBound);
  ASSERT_TRUE(before.has_value());
  EXPECT_DOUBLE_EQ(before->start, 30);
  a.Page.Align.AlignCheck.Checked = true;
  AlignCheckClick(a);
  // The Align page itself searches on the loaded axis; the stages after it are aligned.
  EXPECT_DOUBLE_EQ(InjectionOnInput(a, StageAlign)->start, 30);
  const auto after = InjectionOnInput(a, StageBound);
  EXPECT_DOUBLE_EQ(after->start, 0);
  EXPECT_DOUBLE_EQ(after->end, 60);
  // Untouched, the Align and Bound boxes follow the injection on their own axes.
  EXPECT_EQ(a.Page.Align.StartAlignBox.Text, FormatByMagnitude(24.0));
  EXPECT_EQ(a.Page.Align.StopAlignBox.Text, FormatByMagnitude(36.0));
  EXPECT_EQ(a.Page.Bound.StartBoundBox.Text, FormatByMagnitude(48.0));
  // A window the user set stays the user's.
  a.Page.Align.StartAlignBox.Text = "20";
  a.Page.Align.StopAlignBox.Text = "40";
  StartAlignBoxChange(a);
  a.RunPipeline(StageAlign);
  EXPECT_EQ(a.Page.Align.StartAlignBox.Text, "20");
  EXPECT_EQ(a.Page.Align.StopAlignBox.Text, "40");
}

}  // namespace
}  // namespace delvorin::testing
