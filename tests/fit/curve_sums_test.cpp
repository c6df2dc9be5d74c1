// The fit's per-curve sums through the linear form (basis products, lanes) against the
// plain sample-by-sample accumulation of the analytic derivatives.
#include "fit/curve_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fit/fit_status.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

using testdata::Record;

void ExpectSameSums(const TCurveKinetics& record, const std::vector<int>& blocks,
                    const std::vector<double>& x, const std::vector<double>& y, double from,
                    const std::string& what) {
  const std::vector<double> steps(blocks.size(), 1e-3);
  CurveGradientModel model;
  ASSERT_EQ(PrepareCurveGradient(record, blocks, steps, model), FitOk);
  const size_t m = blocks.size();
  const int count = static_cast<int>(x.size());
  CurveSums plain, fast;
  ASSERT_EQ(SumGeneralCurve(model, x.data(), y.data(), count, from, m, plain), FitOk);
  const LinearCurveForm form = MakeLinearForm(model.Base, model.Slopes, blocks.data(), m);
  std::vector<int32_t> scratch(2 * x.size());
  ASSERT_EQ(SumLinearCurve(form, model, x.data(), y.data(), count, from, m, scratch, fast), FitOk);
  EXPECT_NEAR(fast.SumOfSquares, plain.SumOfSquares, 1e-12 * plain.SumOfSquares) << what;
  for (size_t a = 0; a < m; ++a) {
    const double scaleA = std::sqrt(plain.Curvature[a * m + a] * plain.SumOfSquares);
    EXPECT_NEAR(fast.Gradient[a], plain.Gradient[a], 1e-10 * scaleA) << what << " r d" << a;
    for (size_t b = 0; b < m; ++b) {
      const double scale = std::sqrt(plain.Curvature[a * m + a] * plain.Curvature[b * m + b]);
      EXPECT_NEAR(fast.Curvature[a * m + b], plain.Curvature[a * m + b], 1e-10 * scale)
          << what << " d" << a << " d" << b;
    }
  }
}

// Noisy samples of a response with an odd count, unsorted, one lying exactly on ts and a
// few before the window.
void Samples(std::vector<double>& x, std::vector<double>& y, double ts) {
  x.clear();
  y.clear();
  for (int i = 0; i < 303; ++i) {
    const double t = ts - 3 + ((i * 37) % 303) * 1.01;  // a permutation of the grid
    x.push_back(i == 0 ? ts : t);
    y.push_back(20 * std::sin(0.01 * t) + 3 + 0.1 * ((i * 7919) % 13));
  }
}

TEST(CurveSums, LinearFormAgreesWithSampleBySampleSums) {
  std::vector<double> x, y;
  Samples(x, y, 12);
  // C km ka kd Rmax ts te J A0
  const TCurveKinetics binding = Record(ModelBinding, {20e-9, 0, 3e5, 4e-3, 90, 12, 150, 2, 0});
  ExpectSameSums(binding, {BlockKa, BlockRmax, BlockKd}, x, y, 12, "1:1");
  ExpectSameSums(binding, {BlockKa, BlockKd, BlockRmax, BlockStart, BlockStop, BlockJump}, x, y, 12,
                 "1:1, times and jump");
  ExpectSameSums(binding, {BlockRmax}, x, y, 12, "1:1, one parameter");
  const TCurveKinetics fallBack = Record(ModelBinding, {0, 0, 3e5, 4e-3, 90, 12, 150, 2, 0});
  ExpectSameSums(fallBack, {BlockKa, BlockKd, BlockJump}, x, y, 12, "1:1 fall-back");
  const TCurveKinetics decay = Record(ModelDissociation, {0, 0, 0, 0.02, 0, 12, 150, 1, 30});
  ExpectSameSums(decay, {BlockKd, BlockA0, BlockStop}, x, y, 150, "kd");
  // A decay so fast that late samples pass the clamp of the exponent (u > 100, > 700).
  const TCurveKinetics fast = Record(ModelDissociation, {0, 0, 0, 0.9, 0, 12, 150, 1, 30});
  ExpectSameSums(fast, {BlockKd, BlockA0}, x, y, 150, "kd, clamped");
  const TCurveKinetics steep = Record(ModelBinding, {1e-6, 0, 3e5, 5, 90, 12, 150, 0, 0});
  ExpectSameSums(steep, {BlockKa, BlockKd, BlockRmax}, x, y, 12, "1:1, clamped");
}

// A drifting 1:1 curve's sums, taken four samples at a time, are those of its values and
// derivatives one sample at a time, each sum's products added in sample order, bit for bit:
// the fit's path depends on every bit of them. The sums are added to what `sums` holds.
TEST(CurveSums, DriftingOneToOneSumsAreThoseOfOneSampleAtATime) {
  std::vector<double> x, y;
  Samples(x, y, 12);
  struct Case {
    std::vector<double> values;  // C km ka kd Rmax ts te J A0, the drift at block 14
    std::vector<int> blocks;
    double from;
    const char* what;
  };
  const std::vector<double> drifting{20e-9, 0, 3e5, 4e-3, 90, 12, 150, 2, 0, 0, 0, 0, 0, 0, 0.01};
  const std::vector<int> rates{BlockKa, BlockKd, BlockRmax, BlockDrift};
  const std::vector<Case> cases{
      {drifting, rates, 12, "four parameters"},
      {drifting,
       {BlockKa, BlockKd, BlockRmax, BlockStart, BlockStop, BlockJump, BlockDrift},
       12,
       "seven parameters, the start moved by the drift too"},
      {drifting, {BlockDrift}, 12, "the drift alone"},
      {drifting, rates, 80, "window after the start"},
      {{20e-9, 0, 3e5, 4e-3, 90, 12, 150, 2, 0}, rates, 12, "drift free at 0"},
      {{0, 0, 3e5, 4e-3, 90, 12, 150, 2, 0, 0, 0, 0, 0, 0, -0.02},
       {BlockKa, BlockJump, BlockDrift},
       12,
       "fall-back"},
      {{1e-6, 0, 3e5, 5, 90, 12, 150, 0, 0, 0, 0, 0, 0, 0, 0.01}, rates, 12, "decay clamped"},
  };
  for (const Case& c : cases) {
    const TCurveKinetics record = Record(ModelBinding, c.values);
    const std::vector<double> steps(c.blocks.size(), 1e-3);
    CurveGradientModel model;
    ASSERT_EQ(PrepareCurveGradient(record, c.blocks, steps, model), FitOk) << c.what;
    const size_t m = c.blocks.size();
    CurveSums expected;
    for (size_t a = 0; a < m; ++a) {
      expected.Gradient[a] = 0.5 + static_cast<double>(a);
      for (size_t b = 0; b < m; ++b)
        expected.Curvature[a * m + b] = 0.25 * static_cast<double>(a + b);
    }
    CurveSums got = expected;
    double ss = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      if (!(x[i] >= c.from)) continue;
      double value = 0, d[kMaxCurveBlocks] = {};
      ASSERT_EQ(CurveGradientAt(model, x[i], value, d), FitOk) << c.what;
      const double r = y[i] - value;
      ss += r * r;
      for (size_t a = 0; a < m; ++a) {
        expected.Gradient[a] += r * d[a];
        for (size_t b = 0; b < m; ++b) expected.Curvature[a * m + b] += d[a] * d[b];
      }
    }
    expected.SumOfSquares += ss;
    ASSERT_EQ(
        SumGeneralCurve(model, x.data(), y.data(), static_cast<int>(x.size()), c.from, m, got),
        FitOk)
        << c.what;
    EXPECT_EQ(got.SumOfSquares, expected.SumOfSquares) << c.what;
    EXPECT_EQ(got.Gradient, expected.Gradient) << c.what;
    EXPECT_EQ(got.Curvature, expected.Curvature) << c.what;
  }
}

// The fit decides on a trial step of the mass-transport model by this sum alone, and keeps
// the step only when it is below the best: it must be the sum of the full pass exactly,
// and the model values it leaves must give the full pass's sums.
TEST(CurveSums, SumOfSquaresAloneIsTheFullPassSumExactly) {
  std::vector<double> x, y;
  Samples(x, y, 12);
  const std::vector<int> blocks{BlockKm, BlockKa, BlockKd, BlockRmax, BlockJump};
  const std::vector<double> steps{1e3, 1.5, 1e-8, 0.01, 0.01};
  struct Case {
    std::vector<double> values;
    double from;
    const char* what;
  };
  // C km ka kd Rmax ts te J A0
  const std::vector<Case> cases{
      {{20e-9, 3e8, 3e5, 4e-3, 90, 12, 150, 2, 0}, 12, "moderate transport"},
      {{50e-9, 2e6, 2e6, 1e-2, 300, 12, 150, 0, 0}, 12, "strong transport (logarithmic W)"},
      {{20e-9, 3e8, 3e5, 4e-3, 90, 12, 150, 2, 0}, 80, "window after the start"},
      {{0, 3e8, 3e5, 4e-3, 90, 12, 150, 2, 0}, 12, "fall-back"},
  };
  for (const Case& c : cases) {
    const TCurveKinetics record = Record(ModelMassTransport, c.values);
    CurveGradientModel model;
    ASSERT_EQ(PrepareCurveGradient(record, blocks, steps, model), FitOk) << c.what;
    CurveSums full;
    ASSERT_EQ(SumGeneralCurve(model, x.data(), y.data(), static_cast<int>(x.size()), c.from,
                              blocks.size(), full),
              FitOk)
        << c.what;
    double alone = -1;
    std::vector<double> values(x.size(), -1), ws(x.size(), -1), xs(x.size(), -1);
    ASSERT_EQ(CurveSumOfSquares(record, x.data(), y.data(), static_cast<int>(x.size()), c.from,
                                alone, values.data(), ws.data(), xs.data()),
              FitOk)
        << c.what;
    const KnownModelValues known{values.data(), ws.data(), xs.data()};
    EXPECT_GT(alone, 0) << c.what;
    EXPECT_EQ(alone, full.SumOfSquares) << c.what;
    // The derivatives of a kept step take the model values from the sum: every sum the same.
    CurveSums reusing;
    ASSERT_EQ(SumGeneralCurve(model, x.data(), y.data(), static_cast<int>(x.size()), c.from,
                              blocks.size(), reusing, &known),
              FitOk)
        << c.what;
    EXPECT_EQ(reusing.SumOfSquares, full.SumOfSquares) << c.what;
    EXPECT_EQ(reusing.Gradient, full.Gradient) << c.what;
    EXPECT_EQ(reusing.Curvature, full.Curvature) << c.what;
  }
  // A zero denominator (alpha underflows to 0 with a vanishing concentration and ka) is
  // reported, not summed.
  const TCurveKinetics degenerate =
      Record(ModelMassTransport, {1e-320, 3e8, 1e-3, 4e-3, 90, 12, 150, 0, 0});
  double sum = -1;
  EXPECT_EQ(CurveSumOfSquares(degenerate, x.data(), y.data(), static_cast<int>(x.size()), 12, sum),
            FitMathError);
}

}  // namespace
}  // namespace delvorin
