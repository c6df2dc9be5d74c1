// A start linked across curves with steps: the curves share a time offset of their steps,
// each keeping its own schedule relative to its own first step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/free_parameters.h"
#include "fit/injection_steps.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

StepSchedule Schedule(std::vector<double> starts) {
  StepSchedule s;
  for (double start : starts) {
    s.Steps[static_cast<size_t>(s.Count++)] = {start, start + 30, 1e-8};
  }
  return s;
}

TEST(SteppedLinks, AFollowersStartKeepsItsOwnFirstStep) {
  const struct {
    const char* Name;
    std::vector<double> Leader, Follower;  // first step starts; empty: one injection
    double LeaderStart, FollowerStart;
  } cases[] = {
      {"steps at the leader's times", {10, 60}, {10, 60}, 12, 12},
      {"the follower's steps start later", {10, 60}, {25, 75}, 12, 27},
      {"the follower's steps start earlier", {40, 90}, {5, 55}, 38, 3},
      {"no steps: the leader's start", {}, {}, 12, 12},
      {"the leader without steps", {}, {25, 75}, 12, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    testdata::CurveGroup g;
    const std::vector<double> t = testdata::Seconds(0, 10);
    g.Add(t, t);
    g.Add(t, t);
    g.SetAll(BlockStart, 0);
    g.Records[0].Block(BlockStart).Value = c.LeaderStart;
    g.LinkAll(BlockStart, 0);
    const std::vector<StepSchedule> steps = {Schedule(c.Leader), Schedule(c.Follower)};
    KineticCurves curves = g.View();
    curves.Steps = steps;
    PropagateLinks(0, 1, curves, g.Records);
    EXPECT_DOUBLE_EQ(g.Records[1].Value(BlockStart), c.FollowerStart);
    EXPECT_DOUBLE_EQ(g.Records[0].Value(BlockStart), c.LeaderStart);
  }
}

}  // namespace
}  // namespace delvorin
