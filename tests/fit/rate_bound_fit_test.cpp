// Fits whose steps meet the lower bound of a rate: a rate that a step would take below 0
// stops at 0, or with ShortenAtBound falls to a tenth of its value, which keeps a two-state
// fit out of the corner where kd or kf is 0 and the other rates no longer act.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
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

TEST(ShortenedValue, RatesAndCapacitiesStopShortOfTheirBound) {
  FitControl control;
  control.RateLimit = 1;
  const struct {
    int Kind;
    double Value, Step, Stepped, Shortened;
    bool Meets;
  } cases[] = {
      {KindRate, 0.5, -0.7, 0, 0.05, true},      // below 0: a tenth of the value
      {KindRate, 0.5, -0.5, 0, 0.05, false},     // onto 0 exactly: a tenth too
      {KindRate, 0.5, 0.25, 0.75, 0.75, false},  // inside: the step as it is
      {KindRate, 0.5, 2, 1, 1, false},           // above the limit: at the limit
      {KindRate, 0.01, 0.5, 0.51, 0.1, false},   // more than tenfold: ten times the value
      {KindRate, 0, -0.3, 0, 0, true},           // a rate at 0 stays there
      {KindCapacity, 40, -700, 0, 4, false},     // a capacity as a rate, without a limit
      {KindCapacity, 40, 700, 740, 400, false},
      {KindResponse, 40, -700, -660, -660, false},  // a response takes the step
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
// With `drift`, each curve's baseline drifts by that many RU/s from the injection start.
CurveGroup TwoStateGroup(const testdata::TwoStateTruth& truth, const testdata::TwoStateTruth& start,
                         double drift = 0) {
  CurveGroup g;
  const std::vector<double> t = testdata::Seconds(0, 300);
  const double conc[] = {2e-8, 6e-8, 1.8e-7};
  for (double c : conc) {
    std::vector<double> y = testdata::IntegrateTwoState(t, c, truth, 0, 100);
    for (size_t i = 0; i < y.size(); ++i) y[i] += drift * t[i];
    g.Add(t, y);
  }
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
  // With kf at 0 the corner is the simpler model, no second state: RunKineticFit leaves the
  // fit there. With kd alone at 0 it is no model's answer, and the fit runs again.
  const struct {
    const char* Name;
    testdata::TwoStateTruth Start;
    int Run;
  } starts[] = {
      {"kd too fast, stopped at 0", {2e5, 0.02, 1e-3, 3e-3, 40}, FitOk},
      {"kd too fast, kd and kf stopped at 0", {2e5, 0.05, 1e-2, 3e-3, 60}, FitNoEffect},
      {"kd too slow, kf stopped at 0", {2e5, 1e-4, 1e-2, 3e-3, 60}, FitNoEffect},
  };
  for (const auto& s : starts) {
    SCOPED_TRACE(s.Name);
    CurveGroup stopped = TwoStateGroup(truth, s.Start);
    EXPECT_EQ(EngineFit(stopped, false), FitNoEffect);
    CurveGroup once = TwoStateGroup(truth, s.Start);
    FitControl control;
    control.MaxIterations = kExtendedIterationLimit;
    EXPECT_EQ(RunKineticFit(0, 2, once.View(), {}, control, once.Records), s.Run);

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

// Three 1:1 curves (100 s association, 200 s dissociation) from ka 2e5, kd 4e-3, Rmax 60,
// one ka, kd and Rmax for all of them, free, started from (ka, kd, Rmax); and a fourth
// curve beside them that the fit of the first three must leave alone.
CurveGroup BindingGroup(double ka, double kd, double rmax) {
  CurveGroup g;
  const std::vector<double> t = testdata::Seconds(0, 300);
  const double conc[] = {2e-8, 6e-8, 1.8e-7, 1e-8};
  for (size_t k = 0; k < 4; ++k) {
    g.Add(t, testdata::BindingCurve(t, conc[k], 2e5, 4e-3, 60, 0, 100));
    g.Records[k].ModelType = ModelBinding;
    g.Records[k].Block(BlockConc).Value = conc[k];
  }
  g.SetAll(BlockStart, 0);
  g.SetAll(BlockStop, 100);
  for (const auto& [block, value] : {std::pair{BlockKa, ka}, {BlockKd, kd}, {BlockRmax, rmax}}) {
    g.SetAll(block, value);
    g.FitAll(block);
    g.LinkAll(block, 0);
  }
  g.Records[3].Block(BlockKd).Linked = 0;
  g.Records[3].Block(BlockKd).Value = 0.5;
  g.Records[3].Block(BlockKd).Sd = 0.25;
  return g;
}

// A fit that met the bound and stalled, or ended in a lost corner, runs once more from its
// start with shortened steps, keeping the better of the two; either way the records are those of one of the engine's
// runs, bit for bit, and a curve outside the fitted positions is left as it was.
TEST(RateBoundFit, SecondAttemptStartsAfreshAndKeepsTheBetterRun) {
  const struct {
    const char* Name;
    double Ka, Kd, Rmax;
    double LambdaFloor;  // 1e-3: the first kept step ends the fit (its lambda limit)
  } cases[] = {
      {"kd too fast, stopped at once", 2e5, 0.05, 40, 1e-3},
      {"kd too fast", 2e5, 0.05, 40, 1e-20},
      {"ka too slow, stopped at once", 2e4, 4e-3, 60, 1e-3},
      {"near the truth, stopped at once", 2.1e5, 4.2e-3, 60, 1e-3},
  };
  int retried = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FitControl control;
    control.LambdaFloor = c.LambdaFloor;
    CurveGroup g = BindingGroup(c.Ka, c.Kd, c.Rmax);
    const std::vector<TCurveKinetics> start = g.Records;
    // The engine's two runs, each from the start.
    std::vector<TCurveKinetics> runs[2] = {start, start};
    int status[2] = {0, 0};
    double chiSquare[2] = {0, 0};
    bool metBound = false;
    bool lost = false;
    for (int shortened = 0; shortened < 2; ++shortened) {
      KineticFitEngine engine(0, 2, g.View(), runs[shortened], control, {});
      engine.ShortenAtBound(shortened == 1);
      ASSERT_EQ(engine.Setup(), FitOk);
      status[shortened] = engine.Iterate();
      chiSquare[shortened] = engine.ChiSquare();
      if (shortened == 0) {
        metBound = engine.MetBound();
        lost = status[0] == FitNoEffect && engine.InLostCorner();
      }
    }
    const bool again =
        lost || (metBound && (status[0] == FitIterationLimit || status[0] == FitLimitExceeded));
    const bool second = again && status[1] == FitOk && chiSquare[1] <= chiSquare[0];
    retried += again ? 1 : 0;
    EXPECT_EQ(RunKineticFit(0, 2, g.View(), {}, control, g.Records),
              second ? status[1] : status[0]);
    const std::vector<TCurveKinetics>& kept = runs[second ? 1 : 0];
    for (size_t k = 0; k < g.Records.size(); ++k) {
      const TCurveKinetics& want = k < 3 ? kept[k] : start[k];
      for (int b = 0; b < kBlockCount; ++b) {
        EXPECT_EQ(std::bit_cast<uint64_t>(g.Records[k].Value(b)),
                  std::bit_cast<uint64_t>(want.Value(b)))
            << "curve " << k << " block " << b;
        EXPECT_EQ(std::bit_cast<uint64_t>(g.Records[k].Block(b).Sd),
                  std::bit_cast<uint64_t>(want.Block(b).Sd))
            << "curve " << k << " block " << b;
      }
    }
  }
  // The cases reach the second attempt.
  EXPECT_GT(retried, 0);
}

// A drifting two-state run started far from its constants (ka a tenth of the truth, every
// drift free at 0): the first steps stop Rmax at 0, the drifts take the rise and no rate acts
// any more. RunKineticFit runs it again with careful steps and finds the truth.
TEST(RateBoundFit, AFitThatStopsRmaxAtZeroIsRunAgain) {
  const testdata::TwoStateTruth truth{2e5, 4e-3, 1e-2, 3e-3, 60};
  const testdata::TwoStateTruth start{2e4, 1e-3, 4e-4, 1e-4, 60};
  constexpr double kDrift = 0.02;
  const auto drifting = [&] {
    CurveGroup g = TwoStateGroup(truth, start, kDrift);
    g.FitAll(BlockDrift);
    return g;
  };
  CurveGroup stopped = drifting();
  EXPECT_EQ(EngineFit(stopped, false), FitNoEffect);
  EXPECT_EQ(stopped.Records[0].Value(BlockRmax), 0);
  CurveGroup g = drifting();
  FitControl control;
  control.MaxIterations = kExtendedIterationLimit;
  ASSERT_EQ(RunKineticFit(0, 2, g.View(), {}, control, g.Records), FitOk);
  const TCurveKinetics& r = g.Records[0];
  const std::pair<double, double> found[] = {
      {r.Value(BlockKa), truth.Ka},     {r.Value(BlockKd), truth.Kd},
      {r.Value(BlockKf), truth.Kf},     {r.Value(BlockKr), truth.Kr},
      {r.Value(BlockRmax), truth.Rmax}, {r.Value(BlockDrift), kDrift}};
  for (const auto& [value, expected] : found) EXPECT_NEAR(value / expected, 1, 1e-3);
}
}  // namespace
}  // namespace delvorin
