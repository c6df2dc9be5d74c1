#include "fit/two_site_lanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "fit/kinetic_model.h"
#include "fit/model_derivatives.h"
#include "same_bits.h"

namespace delvorin {
namespace {

using testing_bits::SameBits;

struct LaneCase {
  const char* Name;
  TwoSiteParameters P;
  // Each quad mixes what one time at a time takes different branches for: before and at ts,
  // the series (|k tau| <= 1) and the recurrence of the rise, te itself, the decay, and an
  // exponent past the clamp; or lies wholly in the injection or after it.
  std::vector<std::array<double, 4>> Quads;
};

const std::vector<LaneCase> kLaneCases = {
    {"sites a decade apart",
     {1e-8, 4e5, 2e-3, 40, 4e6, 2e-2, 20, 0, 150, 0.5},
     {{-5, 0, 1e-3, 3},
      {10, 149.5, 150, 150.25},
      {151, 400, 640, 0.5},
      {1, 20, 60, 149},
      {151, 200, 400, 640}}},
    {"one site does not bind",
     {1e-8, 4e5, 2e-3, 40, -1, 2e-2, 20, 10, 160, 0},
     {{9, 10, 10.5, 100}, {160, 170, 300, 11}}},
    {"exponents past the clamp",
     {1e-6, 1e7, 1, 10, 1e8, 5, 5, 0, 1000},
     {{0.05, 900, 1000, 1200}, {1e-9, 2e-9, 999.999, 1e4}}},
    {"site 2 at zero capacity",
     {1e-7, 1e5, 1e-3, 60, 1e6, 5e-2, 0, 0, 300, 0},
     {{1, 100, 300, 301}}},
};

TEST(TwoSiteLanes, ValuesAndDerivativesAreThoseOfOneTimeAtATime) {
  for (const LaneCase& c : kLaneCases) {
    const TwoSiteTerms m = PrepareTwoSite(c.P);
    for (const std::array<double, 4>& t : c.Quads) {
      double values[4], gradientValues[4];
      // Every slot, in an order of their own, and one the model does not move.
      const int slots[] = {TwoSiteJump, TwoSiteKa,    TwoSiteKd,    TwoSiteRmax, TwoSiteKa2,
                           TwoSiteKd2,  TwoSiteRmax2, TwoSiteStart, TwoSiteStop, -1};
      double d[4 * std::size(slots)];
      TwoSiteValues4(m, t.data(), values);
      TwoSiteGradients4(m, t.data(), slots, gradientValues, d);
      for (size_t l = 0; l < 4; ++l) {
        double value = 0;
        TwoSiteGradient want;
        TwoSiteGradientAt(m, t[l], value, want);
        EXPECT_TRUE(SameBits(values[l], TwoSiteValueAt(m, t[l]))) << c.Name << " t " << t[l];
        EXPECT_TRUE(SameBits(gradientValues[l], value)) << c.Name << " t " << t[l];
        for (size_t i = 0; i < std::size(slots); ++i) {
          const double slope = slots[i] < 0 ? 0.0 : want[static_cast<size_t>(slots[i])];
          EXPECT_TRUE(SameBits(d[4 * i + l], slope)) << c.Name << " t " << t[l] << " output " << i;
        }
      }
    }
  }
}

// The fit's paths reach the lanes through the model's description: the values of whole
// curves and the derivatives by the fit's blocks (the drift's included, added after the
// model) must be those of the sample-by-sample paths.
TEST(TwoSiteLanes, FitPathsGiveTheNumbersOfOneSampleAtATime) {
  std::array<double, kBlockCount> v{};
  v[BlockConc] = 1e-8;
  v[BlockKa] = 4e5;
  v[BlockKd] = 2e-3;
  v[BlockRmax] = 40;
  v[BlockKa2] = 4e6;
  v[BlockKd2] = 2e-2;
  v[BlockRmax2] = 20;
  v[BlockStart] = 0;
  v[BlockStop] = 150;
  v[BlockJump] = 0.5;
  v[BlockDrift] = 0.01;
  const ModelTerms terms = PrepareModel(ModelTwoSite, v);
  std::vector<double> t;
  for (double x = -2; x <= 300; x += 18.75) t.push_back(x);  // 17: 4 quads and 1
  t.resize(16);
  double many[16];
  bool wFailed = false;
  const ModelAtFourTimes items[] = {{&terms, t.data(), many},
                                    {&terms, t.data() + 4, many + 4},
                                    {&terms, t.data() + 8, many + 8},
                                    {&terms, t.data() + 12, many + 12}};
  ModelValuesAtMany(items, wFailed);
  for (size_t k = 0; k < t.size(); ++k)
    EXPECT_TRUE(SameBits(many[k], ModelValueAt(terms, t[k], wFailed))) << "t " << t[k];

  // The blocks in an order of the fit's own, with one the model does not move (km).
  const int blocks[] = {BlockRmax2, BlockKa, BlockDrift, BlockStart, BlockKm, BlockKd2, BlockJump};
  CurveGradientModel model;
  TCurveKinetics record;
  record.ModelType = ModelTwoSite;
  for (int b = 0; b < kBlockCount; ++b) record.Block(b).Value = v[static_cast<size_t>(b)];
  const std::array<double, std::size(blocks)> steps{};
  ASSERT_EQ(PrepareCurveGradient(record, blocks, steps, model), 0);
  double values[16];
  std::array<double, 16 * kMaxCurveBlocks> d{};
  ASSERT_EQ(CurveGradientAtQuads(model, t.data(), 4, values, d.data()), 0);
  for (size_t k = 0; k < t.size(); ++k) {
    double value = 0;
    std::array<double, kMaxCurveBlocks> want{};
    CurveGradientAt(model, t[k], value, want.data());
    EXPECT_TRUE(SameBits(values[k], value)) << "t " << t[k];
    for (size_t i = 0; i < std::size(blocks); ++i)
      EXPECT_TRUE(SameBits(d[k * kMaxCurveBlocks + i], want[i])) << "t " << t[k] << " block " << i;
  }
}

}  // namespace
}  // namespace delvorin
