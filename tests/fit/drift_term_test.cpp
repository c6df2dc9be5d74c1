// A curve's drift d (t - ts) beside each model: the value paths add it, the gradient paths
// add it with its exact derivatives, and the fit of a run whose baseline drifts finds the
// rate constants only with it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "fit/drift_estimate.h"
#include "fit/fit_control.h"
#include "fit/fit_status.h"
#include "fit/kinetic_estimates.h"
#include "fit/kinetic_fit.h"
#include "fit/model_derivatives.h"
#include "fit/model_description.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

using testdata::CurveGroup;

TCurveKinetics Record(int model, std::vector<double> values, double drift) {
  TCurveKinetics r;
  r.ModelType = model;
  for (size_t b = 0; b < values.size(); ++b) r.Block(static_cast<int>(b)).Value = values[b];
  r.Block(BlockDrift).Value = drift;
  return r;
}

double EvaluateAt(const TCurveKinetics& r, double t) {
  double out = 0;
  EXPECT_EQ(EvaluateModel(r, 1, &t, &out), FitOk);
  return out;
}

struct ModelCase {
  const char* Name;
  int Model;
  std::vector<double> Values;  // C km ka kd Rmax ts te J A0
};

const ModelCase kModels[] = {
    {"kd", ModelDissociation, {0, 0, 0, 0.012, 0, 10, 50, 2.5, 30}},
    {"ka kd", ModelBinding, {20e-9, 0, 3e5, 4e-3, 90, 15, 135, 3, 0}},
    {"km ka kd", ModelMassTransport, {10e-9, 1e7, 2e5, 2e-3, 80, 15, 135, 3, 0}},
};
const double kTimes[] = {5, 10, 15.5, 40, 60, 134.5, 135.5, 300, 2000};
constexpr double kDrift = 0.0125;

// Every path that gives a model value adds d (t - ts) after the injection start and nothing
// up to it, the dissociation alone included (its window starts later; the term does not).
TEST(CurveDrift, EveryValuePathAddsTheTermToTheModel) {
  for (const ModelCase& m : kModels) {
    SCOPED_TRACE(m.Name);
    const TCurveKinetics plain = Record(m.Model, m.Values, 0);
    const TCurveKinetics drifting = Record(m.Model, m.Values, kDrift);
    const double ts = plain.Value(BlockStart);
    std::vector<double> times(std::begin(kTimes), std::end(kTimes));
    std::vector<double> many(times.size());
    ASSERT_EQ(EvaluateModel(drifting, static_cast<int>(times.size()), times.data(), many.data()),
              FitOk);
    const ModelTerms terms = PrepareModel(drifting);
    for (size_t i = 0; i < times.size(); ++i) {
      const double t = times[i];
      const double want = EvaluateAt(plain, t) + (t > ts ? kDrift * (t - ts) : 0);
      EXPECT_NEAR(many[i], want, 1e-12 * (std::fabs(want) + 1)) << t;
      bool failed = false;
      EXPECT_NEAR(ModelValueAt(terms, t, failed), want, 1e-12 * (std::fabs(want) + 1)) << t;
      double four[4];
      const double at[4] = {t, t, t, t};
      ModelValuesAt4(terms, at, four, failed);
      EXPECT_NEAR(four[3], want, 1e-12 * (std::fabs(want) + 1)) << t;
    }
  }
}

// The gradient paths (one time, and four at a time) give the drifting model's value, the
// derivative t - ts for the drift, and the injection start's derivative lowered by d: the
// central differences of the drifting model.
TEST(CurveDrift, GradientPathsGiveTheExactDerivativesOfTheTerm) {
  const FitControl control;
  for (const ModelCase& m : kModels) {
    SCOPED_TRACE(m.Name);
    TCurveKinetics r = Record(m.Model, m.Values, kDrift);
    const int blocks[] = {BlockKd, BlockStart, BlockDrift};
    double steps[3];
    for (size_t i = 0; i < 3; ++i)
      steps[i] = DerivativeStep(blocks[i], r.Value(blocks[i]), control);
    CurveGradientModel model;
    ASSERT_EQ(PrepareCurveGradient(r, blocks, steps, model), FitOk);
    const double ts = r.Value(BlockStart);
    for (double t : kTimes) {
      double value = 0, d[kMaxCurveBlocks] = {};
      ASSERT_EQ(CurveGradientAt(model, t, value, d), FitOk);
      EXPECT_NEAR(value, EvaluateAt(r, t), 1e-12 * (std::fabs(value) + 1)) << t;
      EXPECT_EQ(d[2], t > ts ? t - ts : 0) << t;
      if (std::fabs(t - ts) > 0.1 && std::fabs(t - r.Value(BlockStop)) > 0.1) {
        const double h = 1e-4;
        TCurveKinetics moved = r;
        moved.Block(BlockStart).Value = ts + h;
        const double up = EvaluateAt(moved, t);
        moved.Block(BlockStart).Value = ts - h;
        const double down = EvaluateAt(moved, t);
        EXPECT_NEAR(d[1], (up - down) / (2 * h), 1e-5 * (std::fabs(d[1]) + 1)) << t;
      }
      const double four[4] = {t, t, t, t};
      double values4[4], d4[4 * kMaxCurveBlocks] = {};
      ASSERT_EQ(CurveGradientAt4(model, four, values4, d4), FitOk);
      EXPECT_NEAR(values4[1], value, 1e-12 * (std::fabs(value) + 1)) << t;
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d4[kMaxCurveBlocks + i], d[i], 1e-9 * (std::fabs(d[i]) + 1)) << t;
    }
  }
}

double Nothing(const ModelTerms&, double, bool&) {
  return 0;
}

// A model lists at most as many parameters as a curve's blocks leave beside the drift and
// the jumps of the injection steps after the first.
TEST(CurveDrift, AModelLeavesABlockForTheDrift) {
  std::vector<ModelParameter> parameters(kMaxCurveBlocks);
  for (int i = 0; i < kMaxCurveBlocks; ++i) parameters[static_cast<size_t>(i)].Block = i;
  KineticModelDescription model;
  model.Number = kMaxModelNumber;
  model.ValueAt = Nothing;
  model.Parameters = std::span(parameters).first(kMaxCurveBlocks - kStepJumpBlocks);
  EXPECT_FALSE(RegisterKineticModel(&model));
  model.Parameters = std::span(parameters).first(kMaxCurveBlocks - 1 - kStepJumpBlocks);
  EXPECT_TRUE(RegisterKineticModel(&model));
  UnregisterKineticModel(kMaxModelNumber);
}

// A run with slow dissociation whose baseline drifts by 0.01 RU/s after the injection
// start: five 1:1 curves (2.5 to 40 nM) integrated from the rate equation, with noise.
constexpr double kDriftKa = 2e5, kDriftKd = 2.5e-3, kDriftRmax = 100, kRunDrift = 0.01,
                 kDriftNoiseSd = 0.3;

CurveGroup DriftingRun(uint64_t seed) {
  // A transport coefficient far beyond ka Rmax: the rate equation of plain 1:1 binding.
  constexpr double kNoTransportLimit = 1e15;
  const std::vector<double> t = testdata::Seconds(0, 600);
  testdata::Noise noise(seed);
  CurveGroup g;
  for (int k = 0; k < 5; ++k) {
    const double c = 2.5e-9 * std::pow(2.0, k);
    std::vector<double> y = testdata::IntegrateTransport(t, c, kNoTransportLimit, kDriftKa,
                                                         kDriftKd, kDriftRmax, 0, 180, 20);
    for (size_t i = 0; i < y.size(); ++i) y[i] += kRunDrift * t[i] + kDriftNoiseSd * noise.Normal();
    g.Add(t, y);
    TCurveKinetics& r = g.Records.back();
    r.ModelType = ModelBinding;
    r.Block(BlockConc).Value = c;
  }
  g.SetAll(BlockStart, 0);
  g.SetAll(BlockStop, 180);
  g.SetAll(BlockKa, 1e5);
  g.SetAll(BlockKd, 1e-3);
  g.SetAll(BlockRmax, 50);
  for (int block : {BlockKa, BlockKd, BlockRmax}) {
    g.FitAll(block);
    g.LinkAll(block, 0);
  }
  return g;
}

struct KdFit {
  double Kd, KdSd, KD, KDSd;
};

KdFit Fitted(const TCurveKinetics& r) {
  const double ka = r.Value(BlockKa), kd = r.Value(BlockKd);
  const double sKa = r.Block(BlockKa).Sd, sKd = r.Block(BlockKd).Sd;
  const double var = sKd * sKd / (ka * ka) + kd * kd * sKa * sKa / (ka * ka * ka * ka) -
                     2 * kd * r.KaKdCovariance / (ka * ka * ka);
  return {kd, sKd, kd / ka, std::sqrt(std::max(var, 0.0))};
}

TEST(CurveDrift, ADriftingRunNeedsTheDriftForItsRateConstants) {
  for (uint64_t seed : {11u, 29u, 4711u}) {
    SCOPED_TRACE(seed);
    CurveGroup without = DriftingRun(seed);
    ASSERT_EQ(RunKineticFit(0, 4, without.View(), {}, FitControl{}, without.Records), FitOk);
    const KdFit wrong = Fitted(without.Records[0]);
    // The fit converges, on constants far from the truth (kd about 26 % low, KD 45 %).
    EXPECT_GT(std::fabs(wrong.Kd / kDriftKd - 1), 0.15) << wrong.Kd;
    EXPECT_GT(std::fabs(wrong.KD / (kDriftKd / kDriftKa) - 1), 0.2) << wrong.KD;
    EXPECT_GT(std::fabs(wrong.Kd - kDriftKd), 10 * wrong.KdSd);

    CurveGroup with = DriftingRun(seed);
    with.FitAll(BlockDrift);
    ASSERT_EQ(RunKineticFit(0, 4, with.View(), {}, FitControl{}, with.Records), FitOk);
    const KdFit right = Fitted(with.Records[0]);
    EXPECT_NEAR(right.Kd, kDriftKd, 4 * right.KdSd);
    EXPECT_NEAR(right.KD, kDriftKd / kDriftKa, 4 * right.KDSd);
    for (const TCurveKinetics& r : with.Records) {
      const ParameterBlock& drift = r.Block(BlockDrift);
      EXPECT_GT(drift.Sd, 0);
      EXPECT_NEAR(drift.Value, kRunDrift, 4 * drift.Sd);
    }
  }
}

// Estimate reads each curve's drift off what it leaves over its estimated model, and the fit
// goes on from there (from a drift of 0, fits of slow dissociations traded the binding away).
TEST(CurveDrift, EstimatedDriftsStartTheFitNearTheCurvesOwn) {
  CurveGroup g = DriftingRun(29);
  g.FitAll(BlockDrift);
  for (TCurveKinetics& r : g.Records)
    for (int block : {BlockKa, BlockKd, BlockRmax, BlockDrift}) r.Block(block).Estimate = 1;
  ASSERT_TRUE(EstimateParameters(g.View(), g.Records));
  ASSERT_TRUE(EstimateDrifts(g.View(), g.Records));
  // A start, not a measurement: it takes up the misfit of the estimated binding too.
  for (const TCurveKinetics& r : g.Records) EXPECT_GT(r.Value(BlockDrift), 0);
  ASSERT_EQ(RunKineticFit(0, 4, g.View(), {}, FitControl{}, g.Records), FitOk);
  const KdFit fitted = Fitted(g.Records[0]);
  EXPECT_NEAR(fitted.Kd, kDriftKd, 4 * fitted.KdSd);
  for (const TCurveKinetics& r : g.Records)
    EXPECT_NEAR(r.Value(BlockDrift), kRunDrift, 4 * r.Block(BlockDrift).Sd);
}

}  // namespace
}  // namespace delvorin
