#include "fit/model_comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "fit/incomplete_beta.h"

namespace delvorin {
namespace {

struct BetaCase {
  double A, B, X, Want;
};
struct TailCase {
  double D1, D2, F, Want;
};

// Made by tools/reference/incomplete_beta_reference.py (mpmath at 40 digits; SciPy's own
// values differ by up to 5e-12 relative where a or b is in the thousands).
const std::vector<BetaCase> kBeta = {
    {0.5, 0.5, 0.2, 0.2951672353008666},
    {2.5, 7.25, 0.3, 0.6604822735819073},
    {0.1, 30.0, 0.001, 0.7371893001109396},
    {150.5, 2.5, 0.99, 0.6937903910893456},
    {5000.0, 1.5, 0.9995, 0.17168730631928963},
    {12000.5, 3.0, 0.9999, 0.879441553320071},
    {3.0, 4.5, 0.999999, 1.0},
    {0.75, 0.25, 0.5, 0.21945007383040993},
};
const std::vector<TailCase> kTail = {
    {1, 10, 3.0, 0.11393741215192041},      {2, 995, 2.5, 0.08260049900809026},
    {3, 19996, 40.0, 9.20514468913168e-26}, {1, 4, 0.01, 0.9251558409394532},
    {4, 300, 0.5, 0.7357602358268333},      {6, 2000, 1000.0, 0.0},
};

TEST(IncompleteBeta, AgreesWithHighPrecisionValues) {
  for (const BetaCase& c : kBeta) {
    EXPECT_NEAR(RegularizedIncompleteBeta(c.A, c.B, c.X), c.Want, 1e-13 * c.Want)
        << c.A << " " << c.B << " " << c.X;
  }
  for (const TailCase& c : kTail) {
    EXPECT_NEAR(FDistributionTail(c.D1, c.D2, c.F), c.Want, 1e-12 * c.Want + 1e-300)
        << c.D1 << " " << c.D2 << " " << c.F;
  }
}

// Forms that hold exactly: I_x(1, b) = 1 - (1 - x)^b, I_x(a, 1) = x^a, the symmetry
// I_x(a, b) = 1 - I_(1-x)(b, a), and for whole a, b the binomial tail
// I_x(a, b) = P(at least a successes in a + b - 1 trials of probability x).
TEST(IncompleteBeta, SatisfiesItsIdentities) {
  const auto binomialTail = [](int a, int b, double x) {
    const int n = a + b - 1;
    double sum = 0;
    for (int j = a; j <= n; ++j) {
      sum += std::exp(std::lgamma(n + 1) - std::lgamma(j + 1) - std::lgamma(n - j + 1)) *
             std::pow(x, j) * std::pow(1 - x, n - j);
    }
    return sum;
  };
  for (const double x : {1e-6, 0.05, 0.3, 0.5, 0.77, 0.999}) {
    EXPECT_NEAR(RegularizedIncompleteBeta(1, 7.5, x), -std::expm1(7.5 * std::log1p(-x)), 1e-14);
    EXPECT_NEAR(RegularizedIncompleteBeta(3.25, 1, x), std::pow(x, 3.25), 1e-14);
    EXPECT_NEAR(RegularizedIncompleteBeta(2.5, 40, x),
                1 - RegularizedIncompleteBeta(40, 2.5, 1 - x), 1e-13);
    EXPECT_NEAR(RegularizedIncompleteBeta(4, 9, x), binomialTail(4, 9, x), 1e-13);
    EXPECT_NEAR(RegularizedIncompleteBeta(30, 30, 0.5), 0.5, 1e-14);
  }
  EXPECT_TRUE(std::isnan(RegularizedIncompleteBeta(0, 1, 0.5)));
  EXPECT_TRUE(std::isnan(RegularizedIncompleteBeta(1, 1, 1.5)));
  EXPECT_EQ(FDistributionTail(2, 10, 0), 1);
}

// A fit sampled once a second (its edges 2 s); secondRate its second component's rate.
ModelFitSummary Fit(const char* name, double rss, int n, int k, bool undetermined = false,
                    double secondRate = 0) {
  ModelFitSummary f;
  f.Name = name;
  f.ChiSquare = rss;
  f.Points = n;
  f.FreeParameters = k;
  f.NoiseSd = 0.1;
  f.Undetermined = undetermined;
  f.SecondRate = secondRate;
  f.EdgeTime = EdgeTime(1);
  return f;
}

// A component is within the edges when its time constant is shorter than two sample
// intervals, and never shorter than a second.
TEST(ModelComparison, SecondComponentWithinTheEdges) {
  const struct {
    double Rate, Interval;
    bool Within;
  } cases[] = {{0.03, 1, false}, {0.6, 1, true},    {0.4, 1, false}, {0.4, 2.5, true},
               {1.5, 0.1, true}, {0.8, 0.1, false}, {0, 1, false}};
  for (const auto& c : cases) {
    ModelFitSummary f = Fit("2 sites", 1, 100, 6, false, c.Rate);
    f.EdgeTime = EdgeTime(c.Interval);
    EXPECT_EQ(WithinEdges(f), c.Within) << c.Rate << " " << c.Interval;
  }
}

// AIC is -2 ln L + 2k with the Gaussian likelihood at its maximum (sigma^2 = S / N), so
// AICc differences follow from likelihood ratios plus the small-sample terms.
TEST(ModelComparison, ScoresFollowTheGaussianLikelihood) {
  const auto minusTwoLogL = [](double rss, double n) {
    return n * std::log(2 * std::numbers::pi * rss / n) + n;
  };
  const ModelFitSummary a = Fit("a", 12.5, 400, 3), b = Fit("b", 11.0, 400, 6);
  const ModelScore sa = ScoreModel(a), sb = ScoreModel(b);
  ASSERT_TRUE(sa.Valid && sb.Valid);
  const double correctionA = 2.0 * 3 * 4 / (400 - 4), correctionB = 2.0 * 6 * 7 / (400 - 7);
  EXPECT_NEAR(sb.Aicc - sa.Aicc,
              minusTwoLogL(11.0, 400) - minusTwoLogL(12.5, 400) + 2 * 3 + correctionB - correctionA,
              1e-9);
  EXPECT_NEAR(sb.Bic - sa.Bic,
              minusTwoLogL(11.0, 400) - minusTwoLogL(12.5, 400) + 3 * std::log(400.0), 1e-9);
  EXPECT_NEAR(sa.ResidualSd, std::sqrt(12.5 / 397), 1e-15);
  EXPECT_NEAR(sa.SdOverNoise, std::sqrt(12.5 / 397) / 0.1, 1e-13);
  // Nothing to score: a perfect fit, too few points.
  EXPECT_FALSE(ScoreModel(Fit("zero", 0, 400, 3)).Valid);
  EXPECT_FALSE(ScoreModel(Fit("few", 1, 4, 3)).Valid);
}

TEST(ModelComparison, NestedFTests) {
  struct Case {
    const char* What;
    ModelFitSummary Small, Large;
    bool Approximate, Valid;
    double F, P;
  };
  // F = ((1000 - 995) / 2) / (995 / 995) = 2.5 with 2 and 995 degrees of freedom.
  const std::vector<Case> cases = {
      {"2.5 on 2, 995", Fit("s", 1000, 1000, 3), Fit("l", 995, 1000, 5), true, true, 2.5,
       0.08260049900809026},
      {"larger fits worse", Fit("s", 990, 1000, 3), Fit("l", 995, 1000, 5), false, true, 0, 1},
      {"other points", Fit("s", 1000, 900, 3), Fit("l", 995, 1000, 5), false, false, 0, 1},
      {"not larger", Fit("s", 1000, 1000, 5), Fit("l", 995, 1000, 5), false, false, 0, 1},
  };
  for (const Case& c : cases) {
    const std::vector<ModelFitSummary> fits = {c.Small, c.Large};
    const NestedTest t = TestNested(fits, {0, 1, c.Approximate});
    EXPECT_EQ(t.Valid, c.Valid) << c.What;
    EXPECT_EQ(t.Pair.Approximate, c.Approximate) << c.What;
    EXPECT_NEAR(t.F, c.F, 1e-12) << c.What;
    EXPECT_NEAR(t.PValue, c.P, 1e-12) << c.What;
  }
}

TEST(ModelComparison, VerdictTakesTheSimplestSupportedDeterminedModel) {
  struct Case {
    const char* What;
    std::vector<ModelFitSummary> Fits;
    int Best, Chosen;
    std::vector<int> OverFits;
    std::vector<int> EdgeFits = {};
  };
  // 1000 points: a sum of squares 1 % lower is worth 10 in AICc, two more parameters cost 4.
  const ModelFitSummary one = Fit("1:1", 100, 1000, 3);
  const auto sites = [](double rss, bool undetermined = false, double rate = 0.03) {
    return Fit("2 sites", rss, 1000, 5, undetermined, rate);
  };
  const std::vector<Case> cases = {
      {"the 1:1 model fits best", {one, sites(99.7)}, 0, 0, {}},
      {"better by less than 2", {one, sites(99.45)}, 1, 0, {}},
      {"better by 6", {one, sites(99.0)}, 1, 1, {}},
      {"better by 6 but undetermined", {one, sites(99.0, true)}, 1, 0, {1}},
      {"an over-fit beside a supported model",
       {one, Fit("2 state", 99.0, 1000, 5), Fit("2 state + drift", 97.0, 1000, 6, true)},
       2,
       1,
       {2}},
      {"nothing determined", {sites(99.0, true)}, 0, -1, {}},
      {"better by 6 with a site within the edges", {one, sites(99.0, false, 5)}, 1, 0, {}, {1}},
      {"within the edges and undetermined", {one, sites(99.0, true, 5)}, 1, 0, {}, {1}},
      {"a site within the edges beside a supported model",
       {one, Fit("2 state", 99.0, 1000, 5, false, 0.05), sites(98.0, false, 5)},
       2,
       1,
       {},
       {2}},
  };
  for (const Case& c : cases) {
    const ModelComparison m = CompareModels(c.Fits, {});
    EXPECT_EQ(m.Verdict.Best, c.Best) << c.What;
    EXPECT_EQ(m.Verdict.Chosen, c.Chosen) << c.What;
    EXPECT_EQ(m.Verdict.OverFits, c.OverFits) << c.What;
    EXPECT_EQ(m.Verdict.EdgeFits, c.EdgeFits) << c.What;
    EXPECT_EQ(m.Scores[static_cast<size_t>(c.Best)].DeltaAicc, 0) << c.What;
  }
}

}  // namespace
}  // namespace delvorin
