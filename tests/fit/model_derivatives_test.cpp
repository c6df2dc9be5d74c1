#include "fit/model_derivatives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fit/fit_control.h"
#include "fit/fit_status.h"
#include "kinetic_test_data.h"
#include "same_bits.h"

namespace delvorin {
namespace {

using testdata::Record;
using testing_bits::SameBits;

double ValueAt(const TCurveKinetics& r, double t) {
  double out = 0;
  EXPECT_EQ(EvaluateModel(r, 1, &t, &out), FitOk);
  return out;
}

// Derivative of the model with respect to a block by central differences, refined once by
// Richardson extrapolation: an estimate independent of the code's own derivatives.
double NumericalDerivative(TCurveKinetics r, int block, double t, double h) {
  const double v = r.Value(block);
  const auto central = [&](double step) {
    r.Block(block).Value = v + step;
    const double up = ValueAt(r, t);
    r.Block(block).Value = v - step;
    const double down = ValueAt(r, t);
    return (up - down) / (2 * step);
  };
  return (4 * central(h / 2) - central(h)) / 3;
}

// A difference step small against the block's scale.
double ProbeStep(const TCurveKinetics& r, int block) {
  if (block == BlockStart || block == BlockStop) return 1e-4;
  if (block == BlockJump || block == BlockA0) return 1e-3;
  return std::max(1e-5 * std::fabs(r.Value(block)), 1e-6);
}

// Every block 1..8 as a free parameter of loaded curve 0.
std::vector<FitParam> AllBlocks(TCurveKinetics& r) {
  const FitControl control;
  std::vector<FitParam> params;
  for (int b = BlockKm; b <= BlockA0; ++b) {
    FitParam p;
    p.Value = &r.Block(b).Value;
    p.Parameter = b;
    p.Curve = 0;
    p.Kind = KindOfBlock(b);
    p.Step = DerivativeStep(b, r.Value(b), control);
    params.push_back(p);
  }
  return params;
}

void ExpectDerivativesMatch(TCurveKinetics r, const std::vector<double>& times, double relative,
                            const std::string& what) {
  std::vector<FitParam> params = AllBlocks(r);
  for (double t : times) {
    ASSERT_EQ(ModelDerivatives(params, 0, r, t), FitOk);
    for (const FitParam& p : params) {
      // The model jumps (by J) where a sample lies on the injection time being moved.
      if (t == r.Value(p.Parameter) && (p.Parameter == BlockStart || p.Parameter == BlockStop)) {
        continue;
      }
      const double expected = NumericalDerivative(r, p.Parameter, t, ProbeStep(r, p.Parameter));
      const double scale = std::fabs(expected) + 1e-9 * (std::fabs(ValueAt(r, t)) + 1) /
                                                     std::max(ProbeStep(r, p.Parameter), 1e-300);
      EXPECT_NEAR(p.Derivative, expected, relative * scale)
          << what << ": block " << p.Parameter << " at t = " << t;
    }
  }
}

TEST(ModelDerivatives, DissociationModelMatchesFiniteDifferences) {
  // C km ka kd Rmax ts te J A0
  const TCurveKinetics r = Record(ModelDissociation, {0, 0, 0, 0.012, 0, 10, 50, 2.5, 30});
  ExpectDerivativesMatch(r, {5, 30, 50, 50.5, 80, 400}, 1e-7, "model 1");
}

TEST(ModelDerivatives, BindingModelMatchesFiniteDifferences) {
  ExpectDerivativesMatch(Record(ModelBinding, {20e-9, 0, 3e5, 4e-3, 90, 15, 135, 3, 0}),
                         {10, 15.5, 60, 134.5, 135.5, 300, 2000}, 1e-7, "model 2");
  // kd = 0 and a fall-back (C = 0: only the jump moves the model).
  ExpectDerivativesMatch(Record(ModelBinding, {1e-8, 0, 1e5, 0, 50, 0, 100, 1, 0}), {40, 150}, 1e-7,
                         "model 2, kd = 0");
  ExpectDerivativesMatch(Record(ModelBinding, {0, 0, 1e5, 1e-3, 50, 0, 100, 1, 0}), {40, 150}, 1e-7,
                         "model 2, C = 0");
}

TEST(ModelDerivatives, MassTransportModelMatchesFiniteDifferences) {
  const TCurveKinetics r = Record(ModelMassTransport, {10e-9, 1e7, 2e5, 2e-3, 80, 15, 135, 3, 0});
  ExpectDerivativesMatch(r, {10, 16, 60, 134.5, 135.5, 300}, 1e-5, "model 3");
  const TCurveKinetics limited =
      Record(ModelMassTransport, {100e-9, 1e6, 1e6, 1e-3, 100, 0, 100, 0, 0});
  ExpectDerivativesMatch(limited, {50, 150}, 1e-5, "model 3, strongly limited");
  // Where W's argument passes the range of doubles (alpha near 800, up to 590 s) and beyond.
  TCurveKinetics saturated = Record(ModelMassTransport, {1e-7, 5e6, 1e7, 1e-3, 2000, 0, 910, 0, 0});
  ExpectDerivativesMatch(saturated, {5, 300, 600, 1000}, 1e-5, "model 3, saturated");
  // And they are the slopes of the rate equation's solution: d/dkm at 300 s, where the
  // response is fed by km C alone, from two integrations 0.1 % apart.
  std::vector<FitParam> params = AllBlocks(saturated);
  ASSERT_EQ(ModelDerivatives(params, 0, saturated, 300), FitOk);
  const double km = 5e6, dk = 5e3;
  const double up = testdata::IntegrateTransport({300}, 1e-7, km + dk, 1e7, 1e-3, 2000, 0, 910)[0];
  const double down =
      testdata::IntegrateTransport({300}, 1e-7, km - dk, 1e7, 1e-3, 2000, 0, 910)[0];
  EXPECT_NEAR(params[0].Derivative, (up - down) / (2 * dk), 1e-3 * (up - down) / (2 * dk));
}

// The derivatives of the mass-transport model are central differences of the model itself,
// (R(high) - R(low)) / (high - low), whatever starts the W iterations of the two moved
// models: the same numbers as the model evaluated alone, to its rounding.
TEST(ModelDerivatives, MassTransportDerivativesAreCentralDifferencesOfTheModel) {
  const FitControl control;
  const int blocks[] = {BlockKm, BlockKa, BlockKd, BlockRmax, BlockStart, BlockStop};
  for (const std::vector<double>& values :
       {std::vector<double>{40e-9, 3e8, 4e5, 2e-3, 120, 0, 150, 0, 0},
        std::vector<double>{3e-9, 2e8, 1.5e6, 8e-3, 24, 0, 150, 0, 0},
        std::vector<double>{1e-7, 5e6, 1e7, 1e-3, 2000, 0, 910, 0, 0}}) {
    const TCurveKinetics r = Record(ModelMassTransport, values);
    double steps[std::size(blocks)];
    for (size_t i = 0; i < std::size(blocks); ++i) {
      steps[i] = DerivativeStep(blocks[i], r.Value(blocks[i]), control);
    }
    CurveGradientModel model;
    ASSERT_EQ(PrepareCurveGradient(r, blocks, steps, model), FitOk);
    for (double t : {0.5, 1.0, 20.0, 149.0, 150.0, 151.0, 400.0, 900.0, 1500.0}) {
      double value = 0, d[kMaxCurveBlocks];
      ASSERT_EQ(CurveGradientAt(model, t, value, d), FitOk);
      for (size_t i = 0; i < std::size(blocks); ++i) {
        bool failed = false;
        const double high = ModelValueAt(model.High[i], t, failed);
        const double low = ModelValueAt(model.Low[i], t, failed);
        ASSERT_FALSE(failed);
        const double expected = (high - low) * model.InverseSpan[i];
        // A response of Scale (1 - W / alpha) carries W's rounding at the scale of Scale.
        const double scale = model.High[i].Scale + model.Low[i].Scale;
        const double rounding =
            8e-16 * (std::fabs(high) + std::fabs(low) + scale) * model.InverseSpan[i];
        EXPECT_NEAR(d[i], expected, rounding) << "block " << blocks[i] << " at t = " << t;
      }
    }
  }
}

TEST(ModelDerivatives, WithoutAnObservedRateOnlyTheJumpMoves) {
  // k = C ka + kd <= 0: the 1:1 model falls back to J during the injection, so only J moves
  // it, and only there.
  TCurveKinetics r = Record(ModelBinding, {1e-8, 0, 1e5, -0.01, 50, 0, 100, 1, 0});
  std::vector<FitParam> params = AllBlocks(r);
  for (double t : {50.0, 150.0}) {
    ASSERT_EQ(ModelDerivatives(params, 0, r, t), FitOk);
    for (const FitParam& p : params) {
      const double expected = p.Parameter == BlockJump && t < 100 ? 1 : 0;
      EXPECT_EQ(p.Derivative, expected) << p.Parameter << " at " << t;
      EXPECT_NEAR(NumericalDerivative(r, p.Parameter, t, ProbeStep(r, p.Parameter)), expected,
                  1e-9);
    }
  }
}

TEST(ModelDerivatives, OnlyParametersThatActOnTheCurveMove) {
  // Curve 1 follows curve 5's kd: the kd of curve 5 acts on it, curve 0's does not, and
  // curve 1's own Rmax does.
  TCurveKinetics r = Record(ModelBinding, {20e-9, 0, 3e5, 4e-3, 90, 0, 100, 0, 0});
  r.Block(BlockKd).Linked = 1;
  r.Block(BlockKd).LinkTarget = 5;
  double elsewhere = 0;
  FitParam other, target, own;
  other.Value = target.Value = &elsewhere;
  other.Parameter = target.Parameter = BlockKd;
  other.Curve = 0;
  target.Curve = 5;
  own.Value = &r.Block(BlockRmax).Value;
  own.Parameter = BlockRmax;
  own.Curve = 1;
  std::vector<FitParam> params = {other, target, own};
  ASSERT_EQ(ModelDerivatives(params, 1, r, 150), FitOk);
  EXPECT_EQ(params[0].Derivative, 0);
  EXPECT_NEAR(params[1].Derivative, NumericalDerivative(r, BlockKd, 150, 1e-8), 1e-6 * 1e3);
  EXPECT_NEAR(params[2].Derivative, NumericalDerivative(r, BlockRmax, 150, 1e-3), 1e-9);
  EXPECT_NE(params[1].Derivative, 0);
  // Without a model nothing acts.
  r.ModelType = ModelNone;
  ASSERT_EQ(ModelDerivatives(params, 1, r, 150), FitOk);
  for (const FitParam& p : params) EXPECT_EQ(p.Derivative, 0);
}

TEST(CurveGradient, ValueIsTheDrawnModel) {
  // The engine minimises the very response the graphs draw.
  for (int model : {ModelDissociation, ModelBinding, ModelMassTransport}) {
    const TCurveKinetics r = Record(model, {10e-9, 1e7, 2e5, 2e-3, 80, 15, 135, 3, 40});
    const int blocks[] = {BlockKa, BlockKd};
    const double steps[] = {1, 1e-8};
    CurveGradientModel prepared;
    ASSERT_EQ(PrepareCurveGradient(r, blocks, steps, prepared), FitOk);
    for (double t : {0.0, 15.0, 16.0, 135.0, 200.0}) {
      double value = 0, d[2];
      ASSERT_EQ(CurveGradientAt(prepared, t, value, d), FitOk);
      EXPECT_EQ(value, ValueAt(r, t)) << "model " << model << " t " << t;
    }
  }
}

// Four (or twelve) samples at a time give the values and derivatives of one sample at a
// time, bit for bit (the sign of a zero included): the fit's path depends on every bit of
// them.
TEST(CurveGradient, FourAtATimeIsOneAtATimeExactly) {
  struct Case {
    int model;
    std::vector<double> values;  // C km ka kd Rmax ts te J A0
    const char* what;
  };
  const std::vector<Case> cases{
      {ModelMassTransport, {10e-9, 1e7, 2e5, 2e-3, 80, 15, 135, 3, 0}, "moderate transport"},
      {ModelMassTransport, {50e-9, 2e6, 2e6, 1e-2, 300, 15, 135, 0, 0}, "logarithmic W"},
      {ModelMassTransport, {0, 1e7, 2e5, 2e-3, 80, 15, 135, 3, 0}, "fall-back"},
      {ModelBinding, {10e-9, 0, 2e5, 2e-3, 80, 15, 135, 3, 0}, "1:1"},
      {ModelBinding, {10e-9, 0, 2e5, 2e-3, 80, 15, 135, 3, 0, 0, 0, 0, 0, 0, 0.01}, "1:1, drift"},
      {ModelBinding,
       {0, 0, 2e5, 2e-3, 80, 15, 135, 3, 0, 0, 0, 0, 0, 0, -0.02},
       "1:1 fall-back, drift"},
      {ModelBinding,
       {1e-6, 0, 3e5, 5, 90, 15, 135, 0, 0, 0, 0, 0, 0, 0, 0.01},
       "1:1, decay exponent clamped"},
      {ModelDissociation, {0, 0, 0, 2e-3, 0, 15, 135, 3, 40}, "kd"},
  };
  const int blocks[] = {BlockKm,    BlockKa,   BlockKd,   BlockRmax,
                        BlockStart, BlockStop, BlockJump, BlockDrift};
  const double steps[] = {50, 1, 1e-8, 0.01, 1e-3, 1e-3, 0.01, 1e-4};
  const double times[] = {0, 15, 15.5, 16, 40, 134.9, 135, 135.1, 200, 900, 1e4, 3};
  for (const Case& c : cases) {
    const TCurveKinetics r = Record(c.model, c.values);
    CurveGradientModel prepared;
    ASSERT_EQ(PrepareCurveGradient(r, blocks, steps, prepared), FitOk) << c.what;
    const int m = prepared.Count;
    // All twelve times in one call, too.
    double value12[12], d12[12 * kMaxCurveBlocks];
    ASSERT_EQ(CurveGradientAtQuads(prepared, times, 3, value12, d12), FitOk) << c.what;
    for (size_t k = 0; k < std::size(times); ++k) {
      double value = 0, d[kMaxCurveBlocks];
      ASSERT_EQ(CurveGradientAt(prepared, times[k], value, d), FitOk) << c.what;
      EXPECT_TRUE(SameBits(value12[k], value)) << c.what << " t " << times[k];
      for (int i = 0; i < m; ++i) {
        EXPECT_TRUE(SameBits(d12[k * kMaxCurveBlocks + static_cast<size_t>(i)], d[i]))
            << c.what << " t " << times[k] << " block " << blocks[i] << ", twelve at once";
      }
    }
    for (size_t group = 0; group < std::size(times); group += 4) {
      double value4[4], d4[4 * kMaxCurveBlocks];
      ASSERT_EQ(CurveGradientAt4(prepared, times + group, value4, d4), FitOk) << c.what;
      for (size_t l = 0; l < 4; ++l) {
        double value = 0, d[kMaxCurveBlocks];
        ASSERT_EQ(CurveGradientAt(prepared, times[group + l], value, d), FitOk) << c.what;
        EXPECT_TRUE(SameBits(value4[l], value)) << c.what << " t " << times[group + l];
        for (int i = 0; i < m; ++i) {
          EXPECT_TRUE(SameBits(d4[l * kMaxCurveBlocks + static_cast<size_t>(i)], d[i]))
              << c.what << " t " << times[group + l] << " block " << blocks[i];
        }
      }
    }
  }
}

}  // namespace
}  // namespace delvorin
