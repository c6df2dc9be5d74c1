// The error model on synthetic residuals of known structure: the levels curves carry part
// by part and the noise pairs of curves share are read back from the residuals, and the
// sandwich covariance matches a brute-force Monte Carlo of a small linear fit.
#include "fit/error_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kinetic_test_data.h"
#include "linear_fit_noise.h"

namespace delvorin {
namespace {

// Noise of a known model, in absolute units: white w, AR(1) a with rho, per-part levels
// (association, dissociation, covariance) and pairs of curves (2k, 2k + 1) sharing `share`
// of their noise.
struct TrueNoise {
  double White = 1, Correlated = 0, Rho = 0;
  double Levels[3] = {0, 0, 0};
  double Share = 0;
};

// One curve's noise of `m` samples, the dissociation part from `split`.
std::vector<double> Draw(const TrueNoise& t, size_t m, size_t split, testdata::Noise& noise) {
  std::vector<double> e(m);
  double ar = std::sqrt(t.Correlated) * noise.Normal();
  // Correlated levels from two normals: the second mixes in the first.
  const double z1 = noise.Normal(), z2 = noise.Normal();
  const double sa = std::sqrt(t.Levels[0]), sd = std::sqrt(t.Levels[1]);
  const double r = sa > 0 && sd > 0 ? t.Levels[2] / (sa * sd) : 0;
  const double level[2] = {sa * z1, sd * (r * z1 + std::sqrt(1 - r * r) * z2)};
  for (size_t i = 0; i < m; ++i) {
    if (i > 0) ar = t.Rho * ar + std::sqrt(t.Correlated * (1 - t.Rho * t.Rho)) * noise.Normal();
    e[i] = std::sqrt(t.White) * noise.Normal() + ar + level[i >= split ? 1 : 0];
  }
  return e;
}

std::vector<std::vector<double>> DrawGroup(const TrueNoise& t, size_t curves, size_t m,
                                           size_t split, testdata::Noise& noise) {
  std::vector<std::vector<double>> e;
  for (size_t c = 0; c < curves; c += 2) {
    const std::vector<double> common = Draw(t, m, split, noise);
    for (size_t k = c; k < c + 2 && k < curves; ++k) {
      std::vector<double> own = Draw(t, m, split, noise);
      for (size_t i = 0; i < m; ++i)
        own[i] = std::sqrt(1 - t.Share) * own[i] + std::sqrt(t.Share) * common[i];
      e.push_back(own);
    }
  }
  return e;
}

// A small linear fit: an Rmax-like rise shared by all curves and scaled by each curve's
// "concentration", a global slope, and a level of curve 0 alone.
std::vector<std::vector<double>> Derivatives(size_t curves, size_t m, size_t n) {
  std::vector<std::vector<double>> jac(curves, std::vector<double>(m * n, 0));
  for (size_t c = 0; c < curves; ++c)
    for (size_t i = 0; i < m; ++i) {
      const double t = static_cast<double>(i);
      const double conc = 1.0 / static_cast<double>(c + 1);
      jac[c][i * n] = conc * (1 - std::exp(-t / 15));
      if (n > 1) jac[c][i * n + 1] = conc * t / static_cast<double>(m);
      if (n > 2) jac[c][i * n + 2] = c == 0 ? 1 : 0;
    }
  return jac;
}

TEST(ErrorModel, SharedNoiseIsReadBackFromTheResiduals) {
  const struct {
    const char* name;
    double white, correlated, rho, share;
  } cases[] = {{"independent white", 1, 0, 0, 0},
               {"independent correlated", 0.3, 0.7, 0.6, 0},
               {"white, a third shared", 1, 0, 0, 0.33},
               {"correlated, half shared", 0.3, 0.7, 0.6, 0.5}};
  const size_t curves = 6, m = 400, n = 2;
  const auto jac = Derivatives(curves, m, n);
  const std::vector<double> hinv = WhiteCovariance(1, jac, n);
  const std::vector<size_t> split(curves, m / 2);
  for (const auto& c : cases) {
    testdata::Noise noise(11);
    TrueNoise truth{c.white, c.correlated, c.rho, {0, 0, 0}, c.share};
    auto r = DrawGroup(truth, curves, m, m / 2, noise);
    testdata::LinearFit(jac, r, n, hinv);
    const ResidualModel model = EstimateResidualModel({r, jac, split, n});
    if (c.share == 0) {
      EXPECT_TRUE(model.Shared.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(model.Shared.size(), curves * curves) << c.name;
    for (size_t a = 0; a < curves; ++a)
      for (size_t b = 0; b < curves; ++b) {
        const double expected = a == b ? 1 : a / 2 == b / 2 ? c.share : 0;
        EXPECT_NEAR(model.Shared[a * curves + b], expected, 0.12)
            << c.name << " curves " << a << ", " << b;
      }
  }
}

TEST(ErrorModel, LevelsAreReadBackDespiteWhatTheFitAbsorbs) {
  const struct {
    const char* name;
    double association, dissociation, covariance;
  } cases[] = {{"no levels", 0, 0, 0},
               {"one offset over the whole curve", 0.4, 0.4, 0.4},
               {"a step during the injection", 0.5, 0.1, 0},
               {"levels that oppose", 0.3, 0.3, -0.2}};
  const size_t curves = 150, m = 40, n = 3;
  const auto jac = Derivatives(curves, m, n);
  const std::vector<double> hinv = WhiteCovariance(1, jac, n);
  const std::vector<size_t> split(curves, 24);
  for (const auto& c : cases) {
    testdata::Noise noise(5);
    TrueNoise truth{1, 0, 0, {c.association, c.dissociation, c.covariance}, 0};
    auto r = DrawGroup(truth, curves, m, 24, noise);
    testdata::LinearFit(jac, r, n, hinv);
    const double total = testdata::MeanSquare(r);
    const ResidualModel model = EstimateResidualModel({r, jac, split, n});
    const double expected[3] = {c.association, c.dissociation, c.covariance};
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(model.Levels[i] * total, expected[i], 0.08 + 0.2 * std::fabs(expected[i]))
          << c.name << " level " << i;
  }
}

TEST(ErrorModel, SandwichMatchesAMonteCarloOfTheFit) {
  const struct {
    const char* name;
    TrueNoise noise;
  } cases[] = {{"white", {1, 0, 0, {0, 0, 0}, 0}},
               {"short-range correlated", {0.4, 0.6, 0.7, {0, 0, 0}, 0}},
               {"levels by part", {1, 0, 0, {0.05, 0.02, 0.01}, 0}},
               {"shared by pairs", {0.4, 0.6, 0.5, {0, 0, 0}, 0.5}},
               {"levels shared by pairs", {1, 0, 0, {0.05, 0.03, 0.02}, 0.4}}};
  const size_t curves = 4, m = 60, n = 3, draws = 4000;
  const auto jac = Derivatives(curves, m, n);
  const std::vector<double> hinv = WhiteCovariance(1, jac, n);
  const std::vector<size_t> split(curves, 30);
  for (const auto& c : cases) {
    const TrueNoise& t = c.noise;
    ResidualModel model;  // the true model, as fractions of a variance factor of 1
    const double total = t.White + t.Correlated;
    model.White = t.White / total;
    model.Correlated = t.Correlated / total;
    model.Rho = t.Rho;
    for (int i = 0; i < 3; ++i) model.Levels[i] = t.Levels[i] / total;
    if (t.Share > 0) {
      model.Shared.assign(curves * curves, 0);
      for (size_t a = 0; a < curves; ++a)
        for (size_t b = 0; b < curves; ++b)
          model.Shared[a * curves + b] = a == b ? 1 : a / 2 == b / 2 ? t.Share : 0;
    }
    const std::vector<double> cov = SandwichCovariance(model, total, {{}, jac, split, n});
    ASSERT_EQ(cov.size(), n * n) << c.name;
    testdata::Noise noise(23);
    const std::vector<double> variance = testdata::FitVariances(
        jac, n, hinv, draws, [&] { return DrawGroup(t, curves, m, 30, noise); });
    for (size_t j = 0; j < n; ++j) {
      // 4000 draws know a variance to about 2 %.
      EXPECT_NEAR(cov[j * n + j] / variance[j], 1, 0.08) << c.name << " parameter " << j;
    }
  }
}

}  // namespace
}  // namespace delvorin
