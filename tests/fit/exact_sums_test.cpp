// The fit's sums of a model of the exact path in vector lanes against the plain
// sample-by-sample accumulation of the same derivatives.
#include "fit/exact_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/fit_status.h"

namespace delvorin {
namespace {

// Only the drift differs between the cases; every other block gets the same value, and which
// blocks are fitted is chosen by the case's list, not by the record.
TCurveKinetics TwoSiteRecord(double drift) {
  TCurveKinetics r;
  r.ModelType = ModelTwoSite;
  const std::vector<std::pair<int, double>> values = {
      {BlockConc, 2e-8}, {BlockKa, 4e5},   {BlockKd, 2e-3},    {BlockRmax, 40},
      {BlockKa2, 4e6},   {BlockKd2, 3e-2}, {BlockRmax2, 15},   {BlockStart, 12},
      {BlockStop, 150},  {BlockJump, 0.7}, {BlockDrift, drift}};
  for (const auto& [block, value] : values) r.Block(block).Value = value;
  return r;
}

TEST(ExactSums, LaneSumsAgreeWithSampleBySampleSums) {
  // 303 samples, some before the window, one exactly on ts, not in time order: the last
  // group of four is filled up.
  std::vector<double> x, y;
  for (int i = 0; i < 303; ++i) {
    // Because 37 and 303 share no factor, (i * 37) % 303 visits every k from 0 to 302 once, out of
    // order, so t runs over 9 + 1.01 k from 9 to 314.02; k = 1 and 2 (t = 10.01, 11.02) fall
    // before the window start of 12.
    const double t = 9 + ((i * 37) % 303) * 1.01;
    // The sample with k = 0 (t = 9) is moved onto 12 exactly, so the boundary test must keep it.
    x.push_back(i == 0 ? 12 : t);
    y.push_back(20 * std::sin(0.01 * t) + 3 + 0.1 * ((i * 7919) % 13));
  }
  const int count = static_cast<int>(x.size());
  struct Case {
    double Drift;
    std::vector<int> Blocks;
  };
  // The second case lists its blocks out of their enumeration order and adds drift and the timing
  // blocks, so the lanes must follow the given order.
  const std::vector<Case> cases = {
      {0, {BlockKa, BlockKd, BlockRmax, BlockKa2, BlockKd2, BlockRmax2}},
      {0.01, {BlockRmax2, BlockDrift, BlockKa, BlockStart, BlockJump, BlockKd, BlockStop}},
  };
  for (const Case& c : cases) {
    const TCurveKinetics record = TwoSiteRecord(c.Drift);
    const std::vector<double> steps(c.Blocks.size(), 1e-3);
    CurveGradientModel model;
    ASSERT_EQ(PrepareCurveGradient(record, c.Blocks, steps, model), FitOk);
    // Without exact lanes the sums would come from another path and the comparison below would not
    // test them.
    ASSERT_TRUE(HasExactLanes(model));
    const size_t m = c.Blocks.size();
    CurveSums lanes, plain;
    ASSERT_EQ(SumGeneralCurve(model, x.data(), y.data(), count, 12, m, lanes), FitOk);
    std::vector<double> d(kMaxCurveBlocks);
    for (int i = 0; i < count; ++i) {
      // The negated comparison drops samples before 12 but keeps the one at exactly 12, matching
      // the window the lane sums use.
      if (!(x[i] >= 12)) continue;
      double value = 0;
      CurveGradientAt(model, x[i], value, d.data());
      const double r = y[i] - value;
      plain.SumOfSquares += r * r;
      for (size_t a = 0; a < m; ++a) {
        plain.Gradient[a] += r * d[a];
        // The curvature is the full m by m Gauss-Newton sum of d d^T, so its diagonal entries also
        // serve as scales below.
        for (size_t b = 0; b < m; ++b) plain.Curvature[a * m + b] += d[a] * d[b];
      }
    }
    // The fit's trial sums must be the full pass's exactly.
    double alone = -1;
    ASSERT_EQ(CurveSumOfSquares(record, x.data(), y.data(), count, 12, alone), FitOk);
    EXPECT_EQ(lanes.SumOfSquares, alone) << c.Drift;
    EXPECT_EQ(lanes.SumOfSquares, plain.SumOfSquares) << c.Drift;
    for (size_t a = 0; a < m; ++a) {
      // By Cauchy-Schwarz, |sum r d_a| is at most sqrt(C_aa * SS), so the tolerance is relative to
      // the largest value the gradient could take.
      const double scaleA = std::sqrt(plain.Curvature[a * m + a] * plain.SumOfSquares);
      EXPECT_NEAR(lanes.Gradient[a], plain.Gradient[a], 1e-12 * scaleA) << c.Drift << " " << a;
      for (size_t b = 0; b < m; ++b) {
        // Likewise |C_ab| is at most sqrt(C_aa * C_bb).
        const double scale = std::sqrt(plain.Curvature[a * m + a] * plain.Curvature[b * m + b]);
        EXPECT_NEAR(lanes.Curvature[a * m + b], plain.Curvature[a * m + b], 1e-12 * scale)
            << c.Drift << " " << a << " " << b;
        // Symmetry is required bit for bit, not just within the tolerance.
        EXPECT_EQ(lanes.Curvature[a * m + b], lanes.Curvature[b * m + a]);
      }
    }
  }
}

}  // namespace
}  // namespace delvorin
