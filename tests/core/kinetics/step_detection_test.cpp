// Finding the injection steps of a curve in its data: every step of a noisy single-cycle
// curve once, each edge between the samples it falls between; no step from spikes at the
// edges or from noise; one step for a multi-cycle curve; and the first step of a curve whose
// later steps are steeper.
#include "core/kinetics/step_detection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "support/single_cycle_run.h"

namespace delvorin::testing {
namespace {

struct Sampled {
  std::vector<double> x, y;
  CurvePoints Points() const { return {x, y}; }
};

Sampled SampleSteps(int n, const std::function<double(double)>& f) {
  Sampled s;
  for (int j = 0; j < n; ++j) {
    s.x.push_back(j);
    s.y.push_back(f(j));
  }
  return s;
}

// A fixed wobble standing in for noise: the same on every platform.
double Wobble(double t, double size) {
  return size * (std::sin(12.9898 * t) + std::sin(78.233 * t + 1.0)) / 2;
}

TEST(StepDetection, FindsEveryStepOfASingleCycleCurveBetweenItsSamples) {
  const SingleCycleTruth truth;
  struct Case {
    const char* name;
    std::function<double(double)> response;
  };
  const std::vector<Case> cases = {
      {"reference", [&](double t) { return SingleCycleBulk(truth, t) + Wobble(t, 0.1); }},
      {"sample",
       [&](double t) {
         return SingleCycleBulk(truth, t) + SingleCycleBinding(truth, t) + Wobble(t, 0.1);
       }},
      // A spike at each start (the injection edge) adds no step.
      {"spiked",
       [&](double t) {
         double spike = 0;
         for (double s : truth.starts)
           if (t > s && t < s + 1) spike = 8;
         return SingleCycleBulk(truth, t) + spike + Wobble(t, 0.1);
       }},
  };
  for (const Case& c : cases) {
    const Sampled s = SampleSteps(truth.points, c.response);
    const std::vector<FoundStep> steps = FindResponseSteps(s.Points());
    ASSERT_EQ(steps.size(), truth.starts.size()) << c.name;
    for (size_t i = 0; i < steps.size(); ++i) {
      const double start = truth.starts[i], end = start + truth.duration;
      EXPECT_GE(steps[i].Start, std::floor(start) - 1e-9) << c.name << " " << i;
      EXPECT_LE(steps[i].Start, std::ceil(start) + 1e-9) << c.name << " " << i;
      EXPECT_GE(steps[i].End, std::floor(end) - 1e-9) << c.name << " " << i;
      EXPECT_LE(steps[i].End, std::ceil(end) + 1e-9) << c.name << " " << i;
    }
  }
}

TEST(StepDetection, InventsNoStepsInNoiseOrAMultiCycleCurve) {
  const Sampled noise = SampleSteps(600, [](double t) { return Wobble(t, 0.5); });
  EXPECT_TRUE(FindResponseSteps(noise.Points()).empty());
  // One injection with binding and a bulk jump, then a long dissociation.
  SingleCycleTruth one;
  one.starts = {100.4};
  one.duration = 120;
  one.top = 500e-9;
  const Sampled single = SampleSteps(800, [&](double t) {
    return SingleCycleBulk(one, t) + SingleCycleBinding(one, t) + Wobble(t, 0.1);
  });
  const std::vector<FoundStep> steps = FindResponseSteps(single.Points());
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_NEAR(steps[0].Start, 100.5, 0.5);
  EXPECT_NEAR(steps[0].End, 220.5, 0.5);
  EXPECT_TRUE(
      FindResponseSteps(SampleSteps(6, [](double t) { return t > 3 ? 5 : 0; }).Points()).empty());
}

// A referenced, zeroed curve written with one decimal (no noise below it), densely sampled:
// slow binding whose injection edges are glitches (a spike at the start, a bump at the end),
// and a stretch of lost samples across which the level drops. None of it ends a step.
TEST(StepDetection, GlitchesOfAReferencedCurveAndLostSamplesAreNoSteps) {
  Sampled s;
  for (int j = 0; j < 8000; ++j) {
    const double t = -60 + 0.1 * j;
    if (t > 400 && t < 418.05) continue;  // lost
    double y = t > 0 ? 8 * (1 - std::exp(-std::min(t, 180.0) / 300)) : 0;
    if (t > 180) y *= std::exp(-(t - 180) / 5000);
    if (t > 0 && t < 0.4) y -= 0.7;       // the spike of the start
    if (t > 180 && t < 180.8) y += 0.8;   // the bump of the end
    if (t > 418.05 && t < 430) y -= 0.4;  // a level across the lost samples
    s.x.push_back(t);
    s.y.push_back(std::round(10 * y) / 10);
  }
  const std::vector<FoundStep> steps = FindResponseSteps(s.Points());
  EXPECT_TRUE(steps.empty());
  for (const FoundStep& f : steps) ADD_FAILURE() << f.Start << " " << f.End;
}

TEST(StepDetection, TheFirstStepSegmentPrecedesASteeperLaterStep) {
  SingleCycleTruth truth;
  truth.bulk = 30;  // the last step's jump is many times the first's
  const Sampled s = SampleSteps(truth.points, [&](double t) {
    return SingleCycleBulk(truth, t) + SingleCycleBinding(truth, t) + Wobble(t, 0.1);
  });
  int steepest = 0;
  for (int j = 0; j + 1 < truth.points; ++j)
    if (s.y[j + 1] - s.y[j] > s.y[steepest + 1] - s.y[steepest]) steepest = j;
  ASSERT_GT(steepest, 600);  // the last step's start
  EXPECT_EQ(FirstStepSegment(s.Points(), steepest), 60);
  // A curve whose steepest segment is its first step keeps it.
  const Sampled one =
      SampleSteps(300, [](double t) { return t > 100.5 ? 10 + Wobble(t, 0.1) : 0; });
  EXPECT_EQ(FirstStepSegment(one.Points(), 100), 100);
}

}  // namespace
}  // namespace delvorin::testing
