// The two-site model's own sums over a curve against the numbers of one sample at a
// time, summed in the order the fit's lanes sum them: bit for bit, so that the fits they
// serve end where they ended before.
#include "fit/two_site_sums.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "fit/curve_sums.h"
#include "fit/fit_status.h"
#include "same_bits.h"

namespace delvorin {
namespace {

using testing_bits::SameBits;

struct SiteSumsCase {
  const char* Name;
  std::vector<std::pair<int, double>> Values;
  std::vector<int> Blocks;
  bool Shuffled;  // the samples out of time order: groups of four across both phases
};

const std::vector<SiteSumsCase> kSiteSumsCases = {
    {"sites a decade apart",
     {{BlockConc, 2e-8},
      {BlockKa, 4e5},
      {BlockKd, 2e-3},
      {BlockRmax, 40},
      {BlockKa2, 4e6},
      {BlockKd2, 3e-2},
      {BlockRmax2, 15},
      {BlockStart, 12},
      {BlockStop, 150},
      {BlockJump, 0.7}},
     {BlockKa, BlockKd, BlockRmax, BlockKa2, BlockKd2, BlockRmax2},
     false},
    {"drift, injection times and jump free, out of order",
     {{BlockConc, 5e-8},
      {BlockKa, 1.5e6},
      {BlockKd, 8e-3},
      {BlockRmax, 24},
      {BlockKa2, 4e6},
      {BlockKd2, 5e-2},
      {BlockRmax2, 12},
      {BlockStart, 12},
      {BlockStop, 150},
      {BlockJump, -0.3},
      {BlockDrift, 0.01}},
     {BlockRmax2, BlockDrift, BlockKa, BlockStart, BlockJump, BlockKd, BlockStop},
     true},
    {"site 2 does not bind",
     {{BlockConc, 1e-8},
      {BlockKa, 4e5},
      {BlockKd, 2e-3},
      {BlockRmax, 40},
      {BlockKa2, -1},
      {BlockKd2, 2e-2},
      {BlockRmax2, 20},
      {BlockStart, 12},
      {BlockStop, 150}},
     {BlockKd2, BlockKa, BlockKa2, BlockRmax},
     true},
    {"exponents past the clamp",
     {{BlockConc, 1e-6},
      {BlockKa, 1e8},
      {BlockKd, 5},
      {BlockRmax, 10},
      {BlockKa2, 1e7},
      {BlockKd2, 1},
      {BlockRmax2, 5},
      {BlockStart, 12},
      {BlockStop, 150}},
     {BlockKa, BlockKd, BlockRmax, BlockKa2, BlockKd2, BlockRmax2},
     false},
};

TCurveKinetics SiteSumsRecord(const SiteSumsCase& c) {
  TCurveKinetics r;
  r.ModelType = ModelTwoSite;
  for (const auto& [block, value] : c.Values) r.Block(block).Value = value;
  return r;
}

// 403 samples from before the window (which starts at ts) to well after te, one exactly on
// ts and one on te, and a response to fit.
void SiteSumsSamples(bool shuffled, std::vector<double>& x, std::vector<double>& y) {
  const int count = 403;
  for (int i = 0; i < count; ++i) {
    const int k = shuffled ? (i * 37) % count : i;
    const double t = k == 17 ? 12 : k == 184 ? 150 : -5 + 0.75 * k;
    x.push_back(t);
    y.push_back(25 * std::sin(0.013 * t) + 4 + 0.1 * ((i * 7919) % 13));
  }
}

// The sums as the fit's lanes take them: sample j of the window in lane j mod 4, from
// CurveGradientAt one sample at a time, the lanes added at the end.
CurveSums LaneOrderSums(const CurveGradientModel& model, const std::vector<double>& x,
                        const std::vector<double>& y, double from, size_t m) {
  std::array<std::array<double, 4>, kMaxCurveBlocks> gradient{};
  std::array<std::array<double, 4>, kMaxCurveBlocks * kMaxCurveBlocks> curvature{};
  CurveSums sums;
  size_t j = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!(x[i] >= from)) continue;
    double value = 0;
    std::array<double, kMaxCurveBlocks> d{};
    CurveGradientAt(model, x[i], value, d.data());
    const double r = y[i] - value;
    sums.SumOfSquares += r * r;
    const size_t lane = j++ % 4;
    for (size_t a = 0; a < m; ++a) {
      gradient[a][lane] += r * d[a];
      for (size_t b = a; b < m; ++b) curvature[a * m + b][lane] += d[a] * d[b];
    }
  }
  const auto fold = [](const std::array<double, 4>& v) { return ((v[0] + v[1]) + v[2]) + v[3]; };
  for (size_t a = 0; a < m; ++a) {
    sums.Gradient[a] = fold(gradient[a]);
    for (size_t b = a; b < m; ++b) {
      sums.Curvature[a * m + b] = sums.Curvature[b * m + a] = fold(curvature[a * m + b]);
    }
  }
  return sums;
}

TEST(TwoSiteSums, SumsAreTheLanesOfOneSampleAtATime) {
  for (const SiteSumsCase& c : kSiteSumsCases) {
    const TCurveKinetics record = SiteSumsRecord(c);
    std::vector<double> x, y;
    SiteSumsSamples(c.Shuffled, x, y);
    const int count = static_cast<int>(x.size());
    const double from = record.Value(BlockStart);
    CurveGradientModel model;
    ASSERT_EQ(
        PrepareCurveGradient(record, c.Blocks, std::vector<double>(c.Blocks.size(), 1e-3), model),
        FitOk);
    const size_t m = c.Blocks.size();
    const CurveSums want = LaneOrderSums(model, x, y, from, m);
    CurveSums got;
    ASSERT_EQ(SumGeneralCurve(model, x.data(), y.data(), count, from, m, got), FitOk);
    EXPECT_TRUE(SameBits(got.SumOfSquares, want.SumOfSquares)) << c.Name;
    for (size_t a = 0; a < m; ++a) {
      EXPECT_TRUE(SameBits(got.Gradient[a], want.Gradient[a])) << c.Name << " " << a;
      for (size_t b = 0; b < m; ++b) {
        EXPECT_TRUE(SameBits(got.Curvature[a * m + b], want.Curvature[a * m + b]))
            << c.Name << " " << a << " " << b;
      }
    }
  }
}

}  // namespace
}  // namespace delvorin
