// The engine's rules: which parameters are free, how steps are applied and judged, when the
// fit ends, what it reports, and how links couple the curves.
#include "fit/kinetic_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "fit/fit_status.h"
#include "fit/free_parameters.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

using testdata::CurveGroup;

// Two 1:1 curves (10 and 40 nM) with a little noise, each with its own free ka, kd, Rmax.
CurveGroup TwoBindingCurves(double ts = 0) {
  CurveGroup g;
  const std::vector<double> t = testdata::Seconds(0, 200);
  testdata::Noise noise(99);
  for (double c : {10e-9, 40e-9}) {
    std::vector<double> y = testdata::BindingCurve(t, c, 2e5, 3e-3, 60, ts, 100);
    for (double& v : y) v += 0.3 * noise.Normal();
    g.Add(t, y);
    TCurveKinetics& r = g.Records.back();
    r.ModelType = ModelBinding;
    r.Block(BlockConc).Value = c;
  }
  g.SetAll(BlockKa, 1.5e5);
  g.SetAll(BlockKd, 2e-3);
  g.SetAll(BlockRmax, 50);
  g.SetAll(BlockStart, ts);
  g.SetAll(BlockStop, 100);
  for (int b : {BlockKa, BlockKd, BlockRmax}) g.FitAll(b);
  return g;
}

// A dissociation whose response grows: the data ask for a negative kd.
CurveGroup RisingDissociation() {
  CurveGroup g;
  std::vector<double> t = testdata::Seconds(0, 100), y;
  for (double s : t) y.push_back(s <= 20 ? 30 : 30 * std::exp(0.01 * (s - 20)));
  g.Add(t, y);
  TCurveKinetics& r = g.Records[0];
  r.ModelType = ModelDissociation;
  r.Block(BlockStart).Value = -1;
  r.Block(BlockStop).Value = 20;
  r.Block(BlockA0).Value = 30;
  r.Block(BlockKd).Fit = 1;
  return g;
}

struct Call {
  int a, b;
};

TEST(FitStatusText, MessagesOfTheCodes) {
  EXPECT_EQ(FitStatusText(0), "Fit OK");
  EXPECT_EQ(FitStatusText(1), "Iteration limit reached");
  EXPECT_EQ(FitStatusText(3), "Parameter has no effect");
  EXPECT_EQ(FitStatusText(6), "W calc failed");
  EXPECT_EQ(FitStatusText(8), "User break");
  EXPECT_EQ(FitStatusText(11), "Abort fit");
  EXPECT_EQ(FitStatusText(12), "Unknown error");
  EXPECT_EQ(FitStatusText(-1), "Unknown error");
}

TEST(SteppedValue, KindsBoundTheirSteps) {
  FitControl control;
  control.RateLimit = 1;
  EXPECT_EQ(SteppedValue(KindRate, 0.5, -0.7, control), 0);
  EXPECT_EQ(SteppedValue(KindRate, 0.5, 2, control), 1);
  EXPECT_EQ(SteppedValue(KindRate, 0.5, 0.25, control), 0.75);
  EXPECT_EQ(SteppedValue(KindTime, 40, 12, control), 45);
  EXPECT_EQ(SteppedValue(KindTime, 40, -7, control), 35);
  EXPECT_EQ(SteppedValue(KindTime, 40, 3, control), 43);
  EXPECT_EQ(SteppedValue(KindResponse, 40, -700, control), -660);
  EXPECT_EQ(SteppedValue(KindCapacity, 40, -700, control), 0);
  EXPECT_EQ(SteppedValue(KindCapacity, 40, -7, control), 33);
  EXPECT_EQ(KindOfBlock(BlockRmax), KindCapacity);
  control.RateLimit = -5;  // a nonsensical limit still leaves rates non-negative
  EXPECT_EQ(SteppedValue(KindRate, 0.5, 1, control), 0);
}

TEST(KineticFit, NothingFreeReturnsFiveAndTouchesNothing) {
  CurveGroup g = TwoBindingCurves();
  for (int b : {BlockKa, BlockKd, BlockRmax}) g.FitAll(b, false);
  // A0 is no parameter of the 1:1 model's table order only through its flag: leave it off.
  g.Records[1].Block(BlockKd).Fit = 1;  // free, but follows curve 0: not a parameter
  g.Records[1].Block(BlockKd).Linked = 1;
  g.Records[1].Block(BlockKd).LinkTarget = 0;
  g.Records[0].Block(BlockKa).Sd = 7;
  g.Records[0].KaKdCovariance = 3;
  const std::vector<TCurveKinetics> before = g.Records;
  EXPECT_EQ(RunKineticFit(0, 1, g.View(), {}, FitControl{}, g.Records), FitNoParameters);
  EXPECT_EQ(g.Records[0].Block(BlockKa).Sd, 7);
  EXPECT_EQ(g.Records[0].KaKdCovariance, 3);
  EXPECT_EQ(g.Records[1].Value(BlockKd), before[1].Value(BlockKd));  // no propagation either
  // Curves without a model offer nothing, whatever their flags.
  CurveGroup unmodelled = TwoBindingCurves();
  for (TCurveKinetics& r : unmodelled.Records) r.ModelType = ModelNone;
  EXPECT_EQ(RunKineticFit(0, 1, unmodelled.View(), {}, FitControl{}, unmodelled.Records),
            FitNoParameters);
}

TEST(KineticFit, InconsistentArraysAreRefused) {
  CurveGroup g = TwoBindingCurves();
  EXPECT_EQ(RunKineticFit(0, 2, g.View(), {}, FitControl{}, g.Records), FitBadArrayFormat);
  EXPECT_EQ(RunKineticFit(-1, 1, g.View(), {}, FitControl{}, g.Records), FitBadArrayFormat);
  CurveGroup tooMany = g;
  tooMany.PointCount[1] = tooMany.Capacity + 1;
  EXPECT_EQ(RunKineticFit(0, 1, tooMany.View(), {}, FitControl{}, tooMany.Records),
            FitBadArrayFormat);
  CurveGroup twice = g;
  twice.RecordOf[1] = 0;
  EXPECT_EQ(RunKineticFit(0, 1, twice.View(), {}, FitControl{}, twice.Records), FitBadArrayFormat);
  twice.RecordOf[1] = 2;
  EXPECT_EQ(RunKineticFit(0, 1, twice.View(), {}, FitControl{}, twice.Records), FitBadArrayFormat);
}

TEST(KineticFit, IterationLimitZeroTakesOneStepAndNoSd) {
  CurveGroup g = TwoBindingCurves();
  FitControl control;
  control.MaxIterations = 0;
  std::vector<Call> calls;
  const FitProgressFunction progress = [&](int a, int b, double, double) {
    calls.push_back({a, b});
    return false;
  };
  const double startKa = g.Records[0].Value(BlockKa);
  // An earlier fit's uncertainties, none of which may survive a fit that gives no sds.
  for (TCurveKinetics& r : g.Records) {
    for (ParameterBlock& b : r.Blocks) {
      b.Sd = b.SdAsymptotic = 1;
      b.Ci = {0.5, 2, 1, 1, 1};
    }
    r.KaKdCovariance = r.KaKdCovarianceAsymptotic = r.SecondKDSd = 1;
    r.KdCi = {0.5, 2, 1, 1, 1};
  }
  EXPECT_EQ(RunKineticFit(0, 1, g.View(), progress, control, g.Records), FitIterationLimit);
  // The first trial step (made during initialisation) improved the fit and was kept.
  EXPECT_NE(g.Records[0].Value(BlockKa), startKa);
  for (const TCurveKinetics& r : g.Records) {
    for (const ParameterBlock& b : r.Blocks) {
      EXPECT_EQ(b.Sd, 0);
      EXPECT_EQ(b.SdAsymptotic, 0);
      EXPECT_EQ(b.Ci.Computed, 0);
    }
    EXPECT_EQ(r.KaKdCovariance, 0);
    EXPECT_EQ(r.KaKdCovarianceAsymptotic, 0);
    EXPECT_EQ(r.SecondKDSd, 0);
    EXPECT_EQ(r.KdCi.Computed, 0);
  }
  // Initialisation, two chi-squares of two curves, and no iteration or finish report.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].a, kProgressInit);
  for (size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(calls[i].a, kProgressCurve);
    EXPECT_EQ(calls[i].b, static_cast<int>((i - 1) % 2));
  }
}

TEST(KineticFit, AnEqualChiSquareIsAFailedStep) {
  // kd starts at 0 and every step asks for a negative kd, which the bound turns back into 0:
  // the trial has exactly the chi-square of the best, and counts as a failure.
  CurveGroup g = RisingDissociation();
  KineticFitEngine engine(0, 0, g.View(), g.Records, FitControl{}, {});
  ASSERT_EQ(engine.Setup(), FitOk);
  ASSERT_EQ(engine.LmStep(), FitOk);
  EXPECT_EQ(g.Records[0].Value(BlockKd), 0);
  EXPECT_EQ(engine.Lambda(), 0.01);
  ASSERT_EQ(engine.LmStep(), FitOk);
  EXPECT_EQ(engine.Lambda(), 0.1);
  // Lambda climbs tenfold each time until it passes the ceiling.
  CurveGroup again = RisingDissociation();
  EXPECT_EQ(RunKineticFit(0, 0, again.View(), {}, FitControl{}, again.Records), FitLimitExceeded);
  EXPECT_EQ(again.Records[0].Value(BlockKd), 0);
  EXPECT_EQ(again.Records[0].Block(BlockKd).Sd, 0);
}

TEST(KineticFit, RateUpperLimitHoldsDuringTheFit) {
  // The data decay with kd = 0.01; the limit stops kd at 0.004 exactly.
  CurveGroup g;
  std::vector<double> t = testdata::Seconds(0, 200), y;
  for (double s : t) y.push_back(s <= 20 ? 30 : 30 * std::exp(-0.01 * (s - 20)));
  g.Add(t, y);
  TCurveKinetics& r = g.Records[0];
  r.ModelType = ModelDissociation;
  r.Block(BlockStop).Value = 20;
  r.Block(BlockA0).Value = 30;
  r.Block(BlockKd).Value = 0.002;
  r.Block(BlockKd).Fit = 1;
  FitControl control;
  control.RateLimit = 0.004;
  const int status = RunKineticFit(0, 0, g.View(), {}, control, g.Records);
  EXPECT_TRUE(status == FitOk || status == FitLimitExceeded) << FitStatusText(status);
  EXPECT_EQ(r.Value(BlockKd), 0.004);
}

TEST(KineticFit, FittedInjectionTimeMovesAtMostFiveSeconds) {
  // The data start at 30 s, the model at 10 s: the first accepted step is capped at +5 s.
  CurveGroup g = TwoBindingCurves(30);
  for (TCurveKinetics& r : g.Records) {
    r.Block(BlockStart).Value = 10;
    r.Block(BlockStart).Fit = 1;
  }
  KineticFitEngine engine(0, 1, g.View(), g.Records, FitControl{}, {});
  ASSERT_EQ(engine.Setup(), FitOk);
  double previous = 10;
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(engine.LmStep(), FitOk);
    const double moved = g.Records[0].Value(BlockStart) - previous;
    EXPECT_LE(std::fabs(moved), 5) << i;
    previous = g.Records[0].Value(BlockStart);
  }
  EXPECT_GT(previous, 10);
}

TEST(KineticFit, StopRequestStillGivesStandardDeviations) {
  CurveGroup g = TwoBindingCurves();
  FitControl control;
  control.UpdateCycles = 2;
  control.EndChisqChange = -1;  // never converged: iterate until the stop
  std::vector<Call> iterations;
  bool finished = false;
  const FitProgressFunction progress = [&](int a, int b, double, double) {
    if (b == kProgressRedraw || b == kProgressIteration) iterations.push_back({a, b});
    if (b == kProgressFinish) finished = true;
    return a == 3 && (b == kProgressRedraw || b == kProgressIteration);
  };
  EXPECT_EQ(RunKineticFit(0, 1, g.View(), progress, control, g.Records), FitUserBreak);
  ASSERT_EQ(iterations.size(), 3u);
  EXPECT_EQ(iterations[0].b, kProgressIteration);  // 1 is not a multiple of 2
  EXPECT_EQ(iterations[1].b, kProgressRedraw);
  EXPECT_EQ(iterations[2].a, 3);
  EXPECT_TRUE(finished);
  for (const TCurveKinetics& r : g.Records) {
    for (int b : {BlockKa, BlockKd, BlockRmax}) EXPECT_GT(r.Block(b).Sd, 0);
    EXPECT_NE(r.KaKdCovariance, 0);
  }
  // The answers to the other reports are not stop requests.
  CurveGroup other = TwoBindingCurves();
  const FitProgressFunction always = [](int, int b, double, double) {
    return b != kProgressRedraw && b != kProgressIteration;
  };
  EXPECT_EQ(RunKineticFit(0, 1, other.View(), always, FitControl{}, other.Records), FitOk);
}

// chi-square of the records as they stand, the links applied first.
double ChiSquare(CurveGroup& g) {
  PropagateLinks(0, static_cast<int>(g.Records.size()) - 1, g.View(), g.Records);
  double sum = 0;
  for (size_t k = 0; k < g.Records.size(); ++k) {
    const int n = g.PointCount[k];
    std::vector<double> model(static_cast<size_t>(n));
    const double* x = g.View().XOf(static_cast<int>(k));
    const double* y = g.View().YOf(static_cast<int>(k));
    EXPECT_EQ(EvaluateModel(g.Records[k], n, x, model.data()), FitOk);
    const double from = g.Records[k].Value(BlockStart);
    for (int i = 0; i < n; ++i) {
      if (x[i] >= from)
        sum += (y[i] - model[static_cast<size_t>(i)]) * (y[i] - model[static_cast<size_t>(i)]);
    }
  }
  return sum;
}

TEST(KineticFit, LinkedKdCollectsTheDerivativesOfBothCurves) {
  CurveGroup g = TwoBindingCurves();
  g.Records[1].Block(BlockKd).Linked = 1;
  g.Records[1].Block(BlockKd).LinkTarget = 0;
  g.Records[1].Block(BlockKd).Value = 1;  // replaced by curve 0's before any evaluation
  KineticFitEngine engine(0, 1, g.View(), g.Records, FitControl{}, {});
  ASSERT_EQ(engine.Setup(), FitOk);
  // ka, Rmax, kd of curve 0; ka, Rmax of curve 1.
  ASSERT_EQ(engine.Params().size(), 5u);
  size_t kd = 0;
  for (size_t j = 0; j < engine.Params().size(); ++j) {
    if (engine.Params()[j].Parameter == BlockKd) kd = j;
  }
  EXPECT_EQ(engine.Params()[kd].Curve, 0);
  std::vector<double> curvature(25), gradient(5);
  double chiSquare = 0;
  ASSERT_EQ(engine.BuildNormalEquations(curvature, gradient, chiSquare), FitOk);
  EXPECT_EQ(g.Records[1].Value(BlockKd), g.Records[0].Value(BlockKd));
  // The gradient is -1/2 d(chi-square)/d(kd), with kd moving both curves.
  const double kd0 = g.Records[0].Value(BlockKd), h = 1e-9;
  g.Records[0].Block(BlockKd).Value = kd0 + h;
  const double up = ChiSquare(g);
  g.Records[0].Block(BlockKd).Value = kd0 - h;
  const double down = ChiSquare(g);
  g.Records[0].Block(BlockKd).Value = kd0;
  EXPECT_NEAR(chiSquare, ChiSquare(g), 1e-9 * chiSquare);
  EXPECT_NEAR(gradient[kd], -(up - down) / (4 * h), 1e-5 * std::fabs(gradient[kd]));
  // Its curvature is the sum over both curves of (dmodel/dkd)^2: compare with curve 0 alone.
  CurveGroup alone = TwoBindingCurves();
  alone.Records[1].ModelType = ModelNone;
  KineticFitEngine single(0, 1, alone.View(), alone.Records, FitControl{}, {});
  ASSERT_EQ(single.Setup(), FitOk);
  std::vector<double> c1(9), g1(3);
  ASSERT_EQ(single.BuildNormalEquations(c1, g1, chiSquare), FitOk);
  EXPECT_GT(curvature[kd * 5 + kd], 1.5 * c1[2 * 3 + 2]);
  // After the fit the follower carries the target's value.
  EXPECT_EQ(RunKineticFit(0, 1, g.View(), {}, FitControl{}, g.Records), FitOk);
  EXPECT_EQ(g.Records[1].Value(BlockKd), g.Records[0].Value(BlockKd));
  EXPECT_GT(g.Records[0].Block(BlockKd).Sd, 0);
  EXPECT_EQ(g.Records[1].Block(BlockKd).Sd, 0);
  EXPECT_NEAR(g.Records[0].Value(BlockKd), 3e-3, 4 * g.Records[0].Block(BlockKd).Sd);
}

TEST(KineticFit, ExcludedPositionsAreLeftAlone) {
  // Only curve 1 takes part: curve 0's values and sds stay as they were, and the fit of
  // curve 1 alone is the fit of a range holding curve 1 only.
  CurveGroup g = TwoBindingCurves();
  g.Records[0].Block(BlockKa).Sd = 7;
  const std::vector<uint8_t> include = {0, 1};
  KineticCurves view = g.View();
  view.Include = include;
  ASSERT_EQ(RunKineticFit(0, 1, view, {}, FitControl{}, g.Records), FitOk);
  EXPECT_EQ(g.Records[0].Value(BlockKa), 1.5e5);
  EXPECT_EQ(g.Records[0].Block(BlockKa).Sd, 7);
  CurveGroup alone = TwoBindingCurves();
  ASSERT_EQ(RunKineticFit(1, 1, alone.View(), {}, FitControl{}, alone.Records), FitOk);
  for (int b : {BlockKa, BlockKd, BlockRmax}) {
    EXPECT_EQ(g.Records[1].Value(b), alone.Records[1].Value(b));
    EXPECT_EQ(g.Records[1].Block(b).Sd, alone.Records[1].Block(b).Sd);
  }
}

TEST(KineticFit, CommonFittedStartTimeIsOneParameter) {
  // Both curves' start blocks follow curve 0 (curve 0 itself too), all fitted: one free start.
  CurveGroup g = TwoBindingCurves(12);
  for (TCurveKinetics& r : g.Records) {
    ParameterBlock& start = r.Block(BlockStart);
    start.Value = 9;
    start.Fit = 1;
    start.Linked = 1;
    start.LinkTarget = 0;
  }
  KineticFitEngine engine(0, 1, g.View(), g.Records, FitControl{}, {});
  ASSERT_EQ(engine.Setup(), FitOk);
  int starts = 0;
  for (const FitParam& p : engine.Params()) starts += p.Parameter == BlockStart ? 1 : 0;
  EXPECT_EQ(starts, 1);
  ASSERT_EQ(RunKineticFit(0, 1, g.View(), {}, FitControl{}, g.Records), FitOk);
  const ParameterBlock& start = g.Records[0].Block(BlockStart);
  EXPECT_EQ(g.Records[1].Value(BlockStart), start.Value);
  EXPECT_GT(start.Sd, 0);
  EXPECT_NEAR(start.Value, 12, 4 * start.Sd + 0.01);
}

TEST(KineticFit, StandardDeviationsCountOnlyTheFittedPoints) {
  // The injection starts at 30 s: the 30 points before it are outside the fitting window,
  // and the fit and its sds are those of the curves without them.
  CurveGroup g = TwoBindingCurves(30);
  ASSERT_EQ(RunKineticFit(0, 1, g.View(), {}, FitControl{}, g.Records), FitOk);
  CurveGroup cut;
  const std::vector<double> from30 = testdata::Seconds(30, 200);
  for (size_t k = 0; k < 2; ++k) {
    const auto y = g.Y.begin() + static_cast<std::ptrdiff_t>(k * 201 + 30);
    cut.Add(from30, std::vector<double>(y, y + 171));
    cut.Records.back() = TwoBindingCurves(30).Records[k];
  }
  ASSERT_EQ(RunKineticFit(0, 1, cut.View(), {}, FitControl{}, cut.Records), FitOk);
  for (int b : {BlockKa, BlockKd, BlockRmax}) {
    const ParameterBlock& whole = g.Records[0].Block(b);
    const ParameterBlock& part = cut.Records[0].Block(b);
    EXPECT_NEAR(whole.Value, part.Value, 1e-9 * std::fabs(part.Value)) << b;
    EXPECT_NEAR(whole.Sd, part.Sd, 1e-6 * part.Sd) << b;
  }
  // A curve without a model adds no points either.
  CurveGroup more = TwoBindingCurves(30);
  more.Add(testdata::Seconds(0, 200), std::vector<double>(201, 1000.0));
  ASSERT_EQ(RunKineticFit(0, 2, more.View(), {}, FitControl{}, more.Records), FitOk);
  for (int b : {BlockKa, BlockKd, BlockRmax}) {
    EXPECT_EQ(more.Records[0].Block(b).Sd, g.Records[0].Block(b).Sd) << b;
  }
}

TEST(KineticFit, AFitStartedAtItsMinimumEndsThere) {
  // Data made by the model itself, the fit started at the values that made them: chi-square
  // is 0, no trial can lower it, and every step is rejected. That is the minimum: Fit OK.
  CurveGroup exact = TwoBindingCurves();
  for (size_t k = 0; k < 2; ++k) {
    TCurveKinetics truth = exact.Records[k];
    truth.Block(BlockKa).Value = 2e5;
    truth.Block(BlockKd).Value = 3e-3;
    truth.Block(BlockRmax).Value = 60;
    exact.Records[k] = truth;
    ASSERT_EQ(
        EvaluateModel(truth, 201, exact.View().XOf(static_cast<int>(k)), exact.Y.data() + k * 201),
        FitOk);
  }
  std::vector<double> lambdas;
  const FitProgressFunction progress = [&](int, int b, double lambda, double) {
    if (b == kProgressRedraw || b == kProgressIteration) lambdas.push_back(lambda);
    return false;
  };
  EXPECT_EQ(RunKineticFit(0, 1, exact.View(), progress, FitControl{}, exact.Records), FitOk);
  ASSERT_FALSE(lambdas.empty());
  EXPECT_GT(lambdas.front(), 0.001);  // the first trial was rejected too
  for (size_t i = 1; i < lambdas.size(); ++i) EXPECT_EQ(lambdas[i], 10 * lambdas[i - 1]);
  EXPECT_EQ(exact.Records[0].Value(BlockKa), 2e5);
  EXPECT_EQ(exact.Records[1].Value(BlockKd), 3e-3);
  // Noisy data, started at the minimum an earlier fit found: it ends there again.
  CurveGroup g = TwoBindingCurves();
  ASSERT_EQ(RunKineticFit(0, 1, g.View(), {}, FitControl{}, g.Records), FitOk);
  const std::vector<TCurveKinetics> found = g.Records;
  ASSERT_EQ(RunKineticFit(0, 1, g.View(), {}, FitControl{}, g.Records), FitOk);
  for (size_t k = 0; k < 2; ++k) {
    for (int b : {BlockKa, BlockKd, BlockRmax}) {
      EXPECT_NEAR(g.Records[k].Value(b), found[k].Value(b), 1e-3 * found[k].Block(b).Sd);
      EXPECT_NEAR(g.Records[k].Block(b).Sd, found[k].Block(b).Sd, 1e-6 * found[k].Block(b).Sd);
    }
  }
}

TEST(KineticFit, NoDegreesOfFreedomGiveZeroSd) {
  // Two points, two free parameters (kd and A0): an exact fit, no sd to estimate.
  CurveGroup g;
  g.Add({21, 23}, {10 * std::exp(-0.1), 10 * std::exp(-0.3)});
  TCurveKinetics& r = g.Records[0];
  r.ModelType = ModelDissociation;
  r.Block(BlockStop).Value = 20;
  r.Block(BlockKd).Value = 0.05;
  r.Block(BlockA0).Value = 8;
  r.Block(BlockKd).Fit = r.Block(BlockA0).Fit = 1;
  ASSERT_EQ(RunKineticFit(0, 0, g.View(), {}, FitControl{}, g.Records), FitOk);
  EXPECT_NEAR(r.Value(BlockKd), 0.1, 1e-4);
  EXPECT_NEAR(r.Value(BlockA0), 10, 1e-2);
  EXPECT_EQ(r.Block(BlockKd).Sd, 0);
  EXPECT_EQ(r.Block(BlockA0).Sd, 0);
}

TEST(KineticFit, FailuresReportTheirStatus) {
  // A parameter without effect: A0 in the 1:1 model.
  CurveGroup g = TwoBindingCurves();
  g.Records[0].Block(BlockA0).Fit = 1;
  EXPECT_EQ(RunKineticFit(0, 1, g.View(), {}, FitControl{}, g.Records), FitNoEffect);
  // A measured NaN is an arithmetic failure.
  CurveGroup broken = TwoBindingCurves();
  broken.Y[10] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(RunKineticFit(0, 1, broken.View(), {}, FitControl{}, broken.Records), FitMathError);
  // So is an exception from the progress report, and the trial it broke is undone: the
  // follower still carries its target's value.
  CurveGroup thrown = TwoBindingCurves();
  thrown.Records[1].Block(BlockKd).Linked = 1;
  thrown.Records[1].Block(BlockKd).LinkTarget = 0;
  int reports = 0;
  const FitProgressFunction throwing = [&](int, int, double, double) -> bool {
    if (++reports == 6) throw std::runtime_error("window gone");  // inside a trial
    return false;
  };
  EXPECT_EQ(RunKineticFit(0, 1, thrown.View(), throwing, FitControl{}, thrown.Records),
            FitMathError);
  EXPECT_EQ(thrown.Records[1].Value(BlockKd), thrown.Records[0].Value(BlockKd));
  EXPECT_EQ(thrown.Records[0].Block(BlockKd).Sd, 0);
  // A Lambert W failure of the mass-transport model ends the fit with its status (an
  // infinite capacity leaves alpha undefined).
  CurveGroup undefined = TwoBindingCurves();
  for (TCurveKinetics& r : undefined.Records) {
    r.ModelType = ModelMassTransport;
    r.Block(BlockKm).Value = 1e7;
    r.Block(BlockRmax).Value = HUGE_VAL;
  }
  EXPECT_EQ(RunKineticFit(0, 1, undefined.View(), {}, FitControl{}, undefined.Records), FitWFailed);
}

}  // namespace
}  // namespace delvorin
