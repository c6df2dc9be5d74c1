// The error model's sums taken in one pass (group_terms.h), its sandwich's correlated and
// shared parts from forward filters alone, and the closed forms' derivative rows in lanes,
// each against the plain sums they replace: sample by sample, pair by pair.
#include "fit/group_terms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fit/closed_form_rows.h"
#include "fit/fit_status.h"
#include "fit/shared_noise.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

// Holds one synthetic group: per curve, the residuals, a row-major Jacobian of size × n entries,
// the slopes, and Split, the first sample of the second part. The test at 57 sums samples below
// Split into PartRows[0] and the rest into PartRows[1].
struct Group {
  std::vector<std::vector<double>> Residuals, Jacobian, Slopes;
  std::vector<size_t> Split;
};

// `curves` curves of `m` samples (the last one shorter by `shorter`) and n parameters,
// irregular but deterministic, some columns 0 on some curves.
Group MakeGroup(size_t curves, size_t m, size_t n, size_t shorter = 0) {
  Group g;
  for (size_t c = 0; c < curves; ++c) {
    // Only the last curve is cut short. For example, MakeGroup(4, 33, 6, 5) gives curves 0 to 2
    // with 33 samples each and curve 3 with 28.
    const size_t size = c + 1 == curves ? m - shorter : m;
    std::vector<double> r(size), j(size * n), d(size);
    for (size_t t = 0; t < size; ++t) {
      // The 5 c offset shifts each curve's phase, so no two curves repeat the same values.
      const double x = static_cast<double>(t + 5 * c);
      r[t] = std::sin(1.7 * x) + 0.3 * std::cos(0.07 * x) + 0.02 * static_cast<double>(c);
      for (size_t k = 0; k < n; ++k) {
        const double f = 0.37 * static_cast<double>(k + 1);
        // Columns from 3 upward are zero on every curve but the one with k % curves == c. With 4
        // curves and n 6, column 3 lives only on curve 3, column 4 on curve 0, and column 5 on
        // curve 1. Columns 0 to 2 are shared by all curves.
        const bool own = k >= 3 && k % curves != c;  // a local parameter of another curve
        j[t * n + k] =
            own ? 0 : std::cos(f * x + static_cast<double>(c)) + 0.2 * std::exp(-0.05 * x);
      }
      d[t] = std::exp(-0.05 * x) * static_cast<double>(c + 1);
    }
    g.Residuals.push_back(r);
    g.Jacobian.push_back(j);
    g.Slopes.push_back(d);
    // Split is a third of the curve's own length, so 40 samples give 13 and 28 give 9.
    g.Split.push_back(size / 3);
  }
  return g;
}

// Reads past the end as 0, so a shorter curve can be mixed in sample by sample.
double At(const std::vector<double>& v, size_t t) {
  return t < v.size() ? v[t] : 0;
}

TEST(GroupTerms, OnePassGivesEachSumOfTheSeparatePasses) {
  const struct {
    size_t curves, m, n, shorter;
  } cases[] = {{3, 40, 3, 0}, {4, 33, 6, 5}, {5, 20, 7, 0}, {2, 17, 1, 3}};
  for (const auto& k : cases) {
    const std::string what = std::to_string(k.curves) + " curves, n " + std::to_string(k.n);
    const Group g = MakeGroup(k.curves, k.m, k.n, k.shorter);
    const size_t n = k.n;
    const GroupFitData fit{g.Residuals, g.Jacobian, g.Split, n, g.Slopes};
    const GroupTerms terms = GatherGroupTerms(fit);
    ASSERT_EQ(terms.Curves.size(), k.curves) << what;
    EXPECT_TRUE(terms.Slopes && terms.Residuals) << what;
    // The Gram and its scale gather over all curves, because GroupTerms keeps a single J'J for the
    // whole group.
    std::vector<double> gram(n * n, 0), gramScale(n * n, 0);
    // For each lag l, every curve adds its r[t] r[t + l] products and its size - l pair count. A
    // 40-sample curve adds 40, 39 and 38 pairs. The library's Lag is the pooled ratio, not a mean
    // of per-curve ratios.
    double lag[3] = {0, 0, 0}, count[3] = {0, 0, 0};
    // The derivatives' sums run in lanes: equal to rounding of their terms' magnitudes.
    const auto near = [&](double got, double want, double scale, const char* sum, size_t c) {
      EXPECT_NEAR(got, want, 1e-14 * scale) << what << " curve " << c << " " << sum;
    };
    for (size_t c = 0; c < k.curves; ++c) {
      const std::vector<double>& jc = g.Jacobian[c];
      const std::vector<double>& r = g.Residuals[c];
      const std::vector<double>& d = g.Slopes[c];
      const CurveTerms& ct = terms.Curves[c];
      for (size_t j = 0; j < n; ++j) {
        double part[2] = {0, 0}, score = 0, slope = 0, size[3] = {0, 0, 0};
        bool acts = false;
        for (size_t t = 0; t < r.size(); ++t) {
          const double v = jc[t * n + j];
          // Sample t goes to the second part once t >= Split, matching the two PartRows.
          part[t >= g.Split[c] ? 1 : 0] += v;
          score += v * r[t];
          slope += v * d[t];
          size[0] += std::fabs(v);
          size[1] += std::fabs(v * r[t]);
          size[2] += std::fabs(v * d[t]);
          // Acts must be false for the columns that MakeGroup zeroed on this curve, and true
          // wherever any sample is nonzero.
          acts = acts || v != 0;
        }
        near(ct.PartRows[0][j], part[0], size[0], "association rows", c);
        near(ct.PartRows[1][j], part[1], size[0], "dissociation rows", c);
        near(ct.Score[j], score, size[1], "J'r", c);
        near(ct.SlopeScore[j], slope, size[2], "J'd", c);
        EXPECT_EQ(ct.Acts[j], acts) << what << " curve " << c;
        // The (i, j) entry for every i is added once per j, so each Gram entry gets each curve's
        // terms once.
        for (size_t i = 0; i < n; ++i)
          for (size_t t = 0; t < r.size(); ++t) {
            gram[i * n + j] += jc[t * n + i] * jc[t * n + j];
            gramScale[i * n + j] += std::fabs(jc[t * n + i] * jc[t * n + j]);
          }
      }
      for (size_t l = 0; l < 3; ++l) {
        for (size_t t = 0; t + l < r.size(); ++t) lag[l] += r[t] * r[t + l];
        count[l] += static_cast<double>(r.size() - l);
      }
      double projection = 0;
      for (size_t t = 0; t < r.size(); ++t) projection += d[t] * r[t];
      // This is an exact comparison, so SlopeProjection must come out bit for bit equal to this
      // ascending sum.
      EXPECT_EQ(ct.SlopeProjection, projection) << what;
      EXPECT_EQ(ct.PartCount[0] + ct.PartCount[1], static_cast<double>(r.size())) << what;
    }
    for (size_t i = 0; i < n * n; ++i) near(terms.Gram[i], gram[i], gramScale[i], "J'J", 0);
    // GroupGram on the Jacobians alone must give the same bits as the one-pass Gram.
    EXPECT_EQ(GroupGram(g.Jacobian, n), terms.Gram) << what;
    for (size_t l = 0; l < 3; ++l)
      EXPECT_EQ(terms.Lag[l], lag[l] / count[l]) << what << " lag " << l;
  }
}

// J_c' S J_d summed by brute force over every pair of samples, S(t, s) = w [t = s] +
// a rho^|t - s|, over the first m samples of both.
std::vector<double> PairSum(const std::vector<double>& jc, const std::vector<double>& jd, size_t n,
                            size_t m, double w, double a, double rho) {
  // This costs m² n² products, which is affordable only at these small sizes. With rho 0.7,
  // samples two apart weigh a × 0.49, and the diagonal weighs w + a.
  std::vector<double> x(n * n, 0);
  for (size_t t = 0; t < m; ++t)
    for (size_t s = 0; s < m; ++s) {
      const double weight = (t == s ? w : 0) + a * std::pow(rho, std::fabs(double(t) - double(s)));
      for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) x[i * n + j] += weight * jc[t * n + i] * jd[s * n + j];
    }
  return x;
}

void ExpectClose(const std::vector<double>& got, const std::vector<double>& want, size_t n,
                 const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) {
      // The tolerance scales with the square root of the two diagonal entries, as for a
      // correlation. The 1e-300 keeps it positive where a column is zero throughout and its
      // diagonal is 0.
      const double scale = std::sqrt(std::fabs(want[i * n + i] * want[j * n + j])) + 1e-300;
      EXPECT_NEAR(got[i * n + j], want[i * n + j], 1e-10 * scale) << what << " " << i << "," << j;
    }
}

// H cov H / variance = J' S J: the sandwich's meat, read back from the covariance.
std::vector<double> MeatOf(const std::vector<double>& cov, const std::vector<double>& h, size_t n,
                           double variance) {
  // If cov = variance H⁻¹ M H⁻¹ with H symmetric, then H cov H / variance gives M back. This lets
  // the test check the meat without inverting anything.
  std::vector<double> half(n * n, 0), meat(n * n, 0);
  for (size_t i = 0; i < n; ++i)
    for (size_t k = 0; k < n; ++k)
      for (size_t j = 0; j < n; ++j) half[i * n + j] += h[i * n + k] * cov[k * n + j];
  for (size_t i = 0; i < n; ++i)
    for (size_t k = 0; k < n; ++k)
      for (size_t j = 0; j < n; ++j) meat[i * n + j] += half[i * n + k] * h[k * n + j] / variance;
  return meat;
}

TEST(GroupTerms, CorrelatedAndSharedNoiseFromForwardFiltersMatchEveryPair) {
  const struct {
    double white, correlated, rho, share;
    size_t n, shorter;
  } cases[] = {{0.4, 0.6, 0.7, 0, 3, 0},    {0.4, 0.6, 0.7, 0.4, 3, 4}, {1, 0, 0, 0.5, 6, 0},
               {0.1, 0.9, 0.95, 0.3, 6, 2}, {0.5, 0.5, 0.2, 0.2, 7, 0}, {0.3, 0.7, 0.8, 0, 9, 1}};
  for (const auto& k : cases) {
    const std::string what = "rho " + std::to_string(k.rho) + ", share " + std::to_string(k.share) +
                             ", n " + std::to_string(k.n);
    const size_t curves = 3, m = 30, n = k.n;
    const Group g = MakeGroup(curves, m, n, k.shorter);
    ResidualModel model;
    model.White = k.white;
    model.Correlated = k.correlated;
    model.Rho = k.rho;
    // Shared is a symmetric row-major 3 × 3 matrix with 1 on the diagonal. Curves 0 and 1 share s,
    // curves 0 and 2 share s / 2, and curves 1 and 2 share nothing.
    if (k.share > 0) model.Shared = {1, k.share, 0.5 * k.share, k.share, 1, 0, 0.5 * k.share, 0, 1};
    const GroupFitData fit{g.Residuals, g.Jacobian, g.Split, n, g.Slopes};
    // Any positive variance will do, since MeatOf divides it back out.
    const double variance = 2;
    const std::vector<double> cov = SandwichCovariances(model, variance, fit).Honest;
    // The Gram serves as the sandwich's bread H.
    const std::vector<double> h = GatherGroupTerms(fit).Gram;
    std::vector<double> want(n * n, 0);
    for (size_t c = 0; c < curves; ++c)
      for (size_t d = 0; d < curves; ++d) {
        // A curve always shares fully with itself, even when Shared is empty.
        const double share = c == d ? 1 : model.Shared.empty() ? 0 : model.Shared[c * curves + d];
        // Zero pairs such as curves 1 and 2 add nothing and are skipped.
        if (share == 0) continue;
        // A cross pair runs only over the shorter curve. With shorter 4, pairs that include curve
        // 2 use 26 samples.
        const size_t length = std::min(g.Residuals[c].size(), g.Residuals[d].size());
        const std::vector<double> x =
            PairSum(g.Jacobian[c], g.Jacobian[d], n, length, k.white, k.correlated, k.rho);
        for (size_t i = 0; i < n * n; ++i) want[i] += share * x[i];
      }
    ExpectClose(MeatOf(cov, h, n, variance), want, n, what);
  }
}

TEST(GroupTerms, ChanceOfSharedNoiseIsThatOfEachPairAlone) {
  // Pairs of unequal lengths compare over the shorter one: the sums of squares of whole
  // curves taken once must not stand in for it.
  const Group g = MakeGroup(4, 60, 3, 20);
  std::vector<std::vector<double>> residuals = g.Residuals;
  // Curve 3 has 40 samples, from 60 - 20. It becomes curve 0 plus 1% of curve 1, so the pair (0,
  // 3) correlates strongly over those 40 samples.
  for (size_t t = 0; t < 40; ++t) residuals[3][t] = residuals[0][t] + 0.01 * At(residuals[1], t);
  ResidualModel within;
  // An untouched ResidualModel serves as the within-curve model.
  const std::vector<double> shares = EstimateSharedNoise(residuals, within);
  // One share for each ordered pair of the 4 curves gives 16 entries.
  ASSERT_EQ(shares.size(), 16u);
  double cd = 0, cc = 0, dd = 0;
  for (size_t t = 0; t < 40; ++t) {
    cd += residuals[0][t] * residuals[3][t];
    cc += residuals[0][t] * residuals[0][t];
    dd += residuals[3][t] * residuals[3][t];
  }
  // The expected share is the plain correlation over the 40 common samples. Curve 0's 20 further
  // samples must not enter cc.
  EXPECT_NEAR(shares[0 * 4 + 3], cd / std::sqrt(cc * dd), 1e-14);
}

TEST(GroupTerms, SlopeNeighboursSideBySideAreThoseOfEachCurveAlone) {
  // Counts of curves that fill four lanes, leave some empty, and lengths that differ.
  for (const size_t curves : {1, 3, 4, 6, 9}) {
    std::vector<std::vector<double>> slopes;
    for (size_t c = 0; c < curves; ++c) {
      // Lengths cycle through 25, 32 and 39, so curves packed side by side end at different
      // samples.
      std::vector<double> d(25 + 7 * (c % 3));
      for (size_t t = 0; t < d.size(); ++t)
        d[t] = std::exp(-0.1 * static_cast<double>(t)) * std::cos(static_cast<double>(t + c));
      slopes.push_back(d);
    }
    for (const double rho : {0.0, 0.4, 0.97}) {
      const std::vector<double> together = SlopeNeighboursOfCurves(slopes, rho);
      ASSERT_EQ(together.size(), curves);
      for (size_t c = 0; c < curves; ++c) {
        // Before sample t, filtered holds the sum over s < t of rho^(t-s) d[s], so alone is the
        // sum over t ≠ s of rho^|t-s| d[t] d[s]. For d = {1, 2} and rho 0.5, filtered becomes 0.5
        // and alone is 2 × 2 × 0.5 = 2. With rho 0 it is 0.
        double alone = 0, filtered = 0;
        for (const double v : slopes[c]) {
          alone += 2 * v * filtered;
          filtered = rho * (filtered + v);
        }
        // This is an exact comparison, so the lane form must add its terms in the same order as
        // this single-curve loop.
        EXPECT_EQ(together[c], alone) << curves << " curves, rho " << rho << ", curve " << c;
      }
    }
  }
}

using testdata::Record;

TEST(ClosedFormRows, LanesGiveTheSampleBySampleDerivatives) {
  const struct {
    int model;
    std::vector<double> values;  // C km ka kd Rmax ts te J A0
    std::vector<int> blocks;
    const char* what;
  } cases[] = {
      {ModelBinding,
       {20e-9, 0, 3e5, 4e-3, 90, 12, 150, 2, 0},
       {BlockKa, BlockKd, BlockRmax},
       "1:1"},
      {ModelBinding,
       {20e-9, 0, 3e5, 4e-3, 90, 12, 150, 2, 0},
       {BlockKa, BlockKd, BlockRmax, BlockStart, BlockStop, BlockJump},
       "1:1, times and jump"},
      {ModelBinding, {0, 0, 3e5, 4e-3, 90, 12, 150, 2, 0}, {BlockKa, BlockJump}, "1:1 fall-back"},
      {ModelBinding, {1e-6, 0, 3e5, 5, 90, 12, 150, 0, 0}, {BlockKa, BlockKd}, "1:1, clamped"},
      {ModelDissociation, {0, 0, 0, 0.02, 0, 12, 150, 1, 30}, {BlockKd, BlockA0}, "kd"},
      {ModelDissociation, {0, 0, 0, 0.9, 0, 12, 150, 1, 30}, {BlockKd, BlockA0}, "kd, clamped"},
  };
  std::vector<double> x;
  // Samples 7 and 9 are placed exactly on the start and stop times 12 and 150 that every case
  // uses. The other samples run from 3 in steps of 1.01.
  for (int i = 0; i < 303; ++i) x.push_back(i == 7 ? 12.0 : i == 9 ? 150.0 : 3.0 + 1.01 * i);
  for (const auto& k : cases) {
    const TCurveKinetics record = Record(k.model, k.values);
    // Every block gets the same step of 1e-3.
    const std::vector<double> steps(k.blocks.size(), 1e-3);
    CurveGradientModel model;
    ASSERT_EQ(PrepareCurveGradient(record, k.blocks, steps, model), FitOk) << k.what;
    ASSERT_TRUE(HasClosedFormRows(model)) << k.what;
    // Column j of the rows takes block slot[j]; one column is left as it was.
    const size_t n = k.blocks.size() + 1, count = x.size();
    std::vector<int> slot(n, -1);
    // The slots are reversed. With three blocks, slot is {2, 1, 0, -1}, so column 0 takes block
    // index 2 and the last column stays unwritten.
    for (size_t j = 0; j + 1 < n; ++j) slot[j] = static_cast<int>(k.blocks.size() - 1 - j);
    // The fill of 7.0 shows whether ClosedFormRows wrote into the column whose slot is -1, since
    // want keeps 7.0 there.
    std::vector<double> rows(count * n, 7.0), want(count * n, 7.0), scale(n, 0);
    ClosedFormRows(model, x.data(), static_cast<int>(count), slot, rows.data());
    for (size_t i = 0; i < count; ++i) {
      double value = 0;
      // The buffer is sized to kMaxCurveBlocks, so CurveGradientAt can write every block index the
      // model holds.
      std::vector<double> d(kMaxCurveBlocks, 0);
      ASSERT_EQ(CurveGradientAt(model, x[i], value, d.data()), FitOk);
      for (size_t j = 0; j < n; ++j) {
        if (slot[j] >= 0) want[i * n + j] = d[static_cast<size_t>(slot[j])];
        // Each column's tolerance follows its largest magnitude over all samples. The untouched
        // column gets scale 7.
        scale[j] = std::max(scale[j], std::fabs(want[i * n + j]));
      }
    }
    // Rounding of the column's largest terms (the sums of the linear form differ in order).
    for (size_t i = 0; i < count; ++i)
      for (size_t j = 0; j < n; ++j)
        EXPECT_NEAR(rows[i * n + j], want[i * n + j], 1e-12 * scale[j])
            << k.what << " t " << x[i] << " column " << j;
  }
}

}  // namespace
}  // namespace delvorin
