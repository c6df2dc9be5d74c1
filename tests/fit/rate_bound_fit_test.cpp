// Fits whose steps meet the lower bound of a rate: a rate that a step would take below 0
// stops at 0, or with ShortenAtBound falls to a tenth of its value, which keeps a two-state
// fit out of the corner where kd or kf is 0 and the other rates no longer act.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/fit_control.h"
#include "fit/fit_status.h"
#include "fit/free_parameters.h"
#include "fit/kinetic_fit.h"
#include "kinetic_test_data.h"
#include "two_model_simulation.h"

namespace delvorin {
namespace {

using testdata::CurveGroup;

TEST(ShortenedValue, RatesStopShortOfTheirBound) {
  FitControl control;
  control.RateLimit = 1;
  const struct {
    int Kind;
    double Value, Step, Stepped, Shortened;
    bool Meets;
  } cases[] = {
      {KindRate, 0.5, -0.7, 0, 0.05, true},      // below 0: a tenth of the value
      {KindRate, 0.5, -0.5, 0, 0, false},        // onto 0 exactly: the step as it is
      {KindRate, 0.5, 0.25, 0.75, 0.75, false},  // inside: the step as it is
      {KindRate, 0.5, 2, 1, 1, false},           // above the limit: at the limit
      {KindRate, 0, -0.3, 0, 0, true},           // a rate at 0 stays there
      {KindCapacity, 40, -700, 0, 0, false},     // other kinds keep their own bounds
      {KindResponse, 40, -700, -660, -660, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Value << " + " << c.Step);
    EXPECT_EQ(StepMeetsBound(c.Kind, c.Value, c.Step), c.Meets);
    EXPECT_EQ(SteppedValue(c.Kind, c.Value, c.Step, control), c.Stepped);
    EXPECT_DOUBLE_EQ(ShortenedValue(c.Kind, c.Value, c.Step, control), c.Shortened);
  }
}

// Three two-state curves (100 s association, 200 s dissociation) integrated numerically
// from the truth, every constant global and free, started at `start`.
CurveGroup TwoStateGroup(const testdata::TwoStateTruth& truth,
                         const testdata::TwoStateTruth& start) {
  CurveGroup g;
  const std::vector<double> t = testdata::Seconds(0, 300);
  const double conc[] = {2e-8, 6e-8, 1.8e-7};
  for (double c : conc) g.Add(t, testdata::IntegrateTwoState(t, c, truth, 0, 100));
  for (size_t k = 0; k < g.Records.size(); ++k) {
    g.Records[k].ModelType = ModelTwoState;
    g.Records[k].Block(BlockConc).Value = conc[k];
  }
  g.SetAll(BlockStart, 0);
  g.SetAll(BlockStop, 100);
  const std::pair<int, double> values[] = {{BlockKa, start.Ka},
                                           {BlockKd, start.Kd},
                                           {BlockKf, start.Kf},
                                           {BlockKr, start.Kr},
                                           {BlockRmax, start.Rmax}};
  for (const auto& [block, value] : values) {
    g.SetAll(block, value);
    g.FitAll(block);
    g.LinkAll(block, 0);
  }
  return g;
}

// The fit's engine run once with each way of meeting the bound; its status.
int EngineFit(CurveGroup& g, bool shortenAtBound) {
  FitControl control;
  control.MaxIterations = kExtendedIterationLimit;
  KineticFitEngine engine(0, 2, g.View(), g.Records, control, {});
  engine.ShortenAtBound(shortenAtBound);
  const int setup = engine.Setup();
  return setup != FitOk ? setup : engine.Iterate();
}

TEST(RateBoundFit, ShortenedStepsLeaveTheCornerWhereARateIsZero) {
  const testdata::TwoStateTruth truth{2e5, 4e-3, 1e-2, 3e-3, 60};
  // From each start a step takes kd or kf below 0; stopped at 0 there, the fit ends
  // "Parameter has no effect", kept short of 0 it finds the truth.
  const struct {
    const char* Name;
    testdata::TwoStateTruth Start;
  } starts[] = {
      {"kd too fast, stopped at 0", {2e5, 0.02, 1e-3, 3e-3, 40}},
      {"kd too fast, kd and kf stopped at 0", {2e5, 0.05, 1e-2, 3e-3, 60}},
      {"kd too slow, kf stopped at 0", {2e5, 1e-4, 1e-2, 3e-3, 60}},
  };
  for (const auto& s : starts) {
    SCOPED_TRACE(s.Name);
    CurveGroup stopped = TwoStateGroup(truth, s.Start);
    EXPECT_EQ(EngineFit(stopped, false), FitNoEffect);
    // That failure is the fit's answer: RunKineticFit does not run it again.
    CurveGroup once = TwoStateGroup(truth, s.Start);
    FitControl control;
    control.MaxIterations = kExtendedIterationLimit;
    EXPECT_EQ(RunKineticFit(0, 2, once.View(), {}, control, once.Records), FitNoEffect);

    CurveGroup g = TwoStateGroup(truth, s.Start);
    ASSERT_EQ(EngineFit(g, true), FitOk);
    const TCurveKinetics& r = g.Records[0];
    const std::pair<double, double> found[] = {{r.Value(BlockKa), truth.Ka},
                                               {r.Value(BlockKd), truth.Kd},
                                               {r.Value(BlockKf), truth.Kf},
                                               {r.Value(BlockKr), truth.Kr},
                                               {r.Value(BlockRmax), truth.Rmax}};
    for (const auto& [value, expected] : found) EXPECT_NEAR(value / expected, 1, 1e-3);
  }
}

}  // namespace
}  // namespace delvorin
