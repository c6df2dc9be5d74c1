// Each curve's error in its injection time, read back from residuals that carry known
// errors along the model's derivative by that time, and carried into the covariance of a
// small linear fit as a Monte Carlo of that fit shows it.
#include "fit/start_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "fit/error_model.h"
#include "fit/fit_control.h"
#include "fit/fit_status.h"
#include "fit/free_parameters.h"
#include "fit/group_residuals.h"
#include "fit/kinetic_model.h"
#include "fit/model_derivatives.h"
#include "fit/model_description.h"
#include "kinetic_test_data.h"
#include "linear_fit_noise.h"

namespace delvorin {
namespace {

constexpr size_t kParams = 2;

// A rise shared by all curves, scaled by each curve's "concentration", and a global slope.
std::vector<std::vector<double>> Derivatives(size_t curves, size_t m) {
  std::vector<std::vector<double>> jac(curves, std::vector<double>(m * kParams, 0));
  for (size_t c = 0; c < curves; ++c)
    for (size_t i = 0; i < m; ++i) {
      const double conc = 1.0 / (1 + 0.25 * static_cast<double>(c % 5));
      jac[c][i * kParams] = conc * (1 - std::exp(-static_cast<double>(i) / 15));
      jac[c][i * kParams + 1] = conc * static_cast<double>(i) / static_cast<double>(m);
    }
  return jac;
}

// The derivative by the injection time: the binding slows after the start, and the
// dissociation after the end falls in the other direction.
std::vector<std::vector<double>> Slopes(size_t curves, size_t m, size_t split) {
  std::vector<std::vector<double>> d(curves, std::vector<double>(m, 0));
  for (size_t c = 0; c < curves; ++c)
    for (size_t i = 0; i < m; ++i) {
      const double conc = 1.0 / (1 + 0.25 * static_cast<double>(c % 5));
      const double t = static_cast<double>(i);
      d[c][i] = i < split ? -conc * std::exp(-t / 6)
                          : 0.6 * conc * std::exp(-(t - static_cast<double>(split)) / 10);
    }
  return d;
}

struct Truth {
  double White = 1, Rho = 0, Level = 0, Start = 0;
};

// Noise of variance White (AR(1) with Rho), a level over the whole curve and an error in
// the injection time of variance Start along the curve's slope.
std::vector<std::vector<double>> Draw(const Truth& t, const std::vector<std::vector<double>>& d,
                                      testdata::Noise& noise) {
  std::vector<std::vector<double>> e(d.size());
  for (size_t c = 0; c < d.size(); ++c) {
    const double level = std::sqrt(t.Level) * noise.Normal();
    const double shift = std::sqrt(t.Start) * noise.Normal();
    double ar = std::sqrt(t.White) * noise.Normal();
    for (size_t i = 0; i < d[c].size(); ++i) {
      if (i > 0) ar = t.Rho * ar + std::sqrt(t.White * (1 - t.Rho * t.Rho)) * noise.Normal();
      e[c].push_back(ar + level + shift * d[c][i]);
    }
  }
  return e;
}

TEST(StartErrors, ReadBackFromTheResidualsAndAbsentWithoutThem) {
  const struct {
    const char* name;
    Truth truth;
  } cases[] = {{"white noise alone", {1, 0, 0, 0}},
               {"correlated noise alone", {1, 0.6, 0, 0}},
               {"levels alone", {1, 0, 0.3, 0}},
               {"start errors in white noise", {1, 0, 0, 2}},
               {"start errors in correlated noise", {1, 0.6, 0, 4}},
               {"start errors with levels", {1, 0, 0.3, 2}}};
  const size_t curves = 60, m = 120, split = 60;
  const auto jac = Derivatives(curves, m);
  const auto slopes = Slopes(curves, m, split);
  const std::vector<double> hinv = WhiteCovariance(1, jac, kParams);
  const std::vector<size_t> splits(curves, split);
  for (const auto& c : cases) {
    // One group knows tau^2 to about a fifth; the mean over groups tests the estimate.
    constexpr int kGroups = 30;
    double mean = 0;
    for (int group = 0; group < kGroups; ++group) {
      testdata::Noise noise(31 + static_cast<uint64_t>(group));
      auto r = Draw(c.truth, slopes, noise);
      testdata::LinearFit(jac, r, kParams, hinv);
      mean +=
          EstimateResidualModel({r, jac, splits, kParams, slopes}).Start * testdata::MeanSquare(r);
      // Without the slopes the term cannot be read.
      EXPECT_EQ(EstimateResidualModel({r, jac, splits, kParams}).Start, 0) << c.name;
    }
    mean /= kGroups;
    if (c.truth.Start == 0)
      EXPECT_LT(mean, 0.05) << c.name;
    else
      EXPECT_NEAR(mean, c.truth.Start, 0.2 * c.truth.Start) << c.name;
  }
}

TEST(StartErrors, SandwichMatchesAMonteCarloOfTheFit) {
  const struct {
    const char* name;
    double start;
  } cases[] = {{"small errors", 0.5}, {"errors that dominate", 8}};
  const size_t curves = 5, m = 60, split = 30, draws = 4000;
  const auto jac = Derivatives(curves, m);
  const auto slopes = Slopes(curves, m, split);
  const std::vector<double> hinv = WhiteCovariance(1, jac, kParams);
  const std::vector<size_t> splits(curves, split);
  for (const auto& c : cases) {
    ResidualModel model;  // the true model, for a variance factor of 1
    model.Start = c.start;
    const GroupFitData fit{{}, jac, splits, kParams, slopes};
    const std::vector<double> white = SandwichCovariance(ResidualModel{}, 1, fit);
    const std::vector<double> cov = SandwichCovariance(model, 1, fit);
    ASSERT_EQ(cov.size(), kParams * kParams) << c.name;
    testdata::Noise noise(41);
    const std::vector<double> variance = testdata::FitVariances(jac, kParams, hinv, draws, [&] {
      return Draw({1, 0, 0, c.start}, slopes, noise);
    });
    for (size_t j = 0; j < kParams; ++j) {
      EXPECT_NEAR(cov[j * kParams + j] / variance[j], 1, 0.08) << c.name << " parameter " << j;
      EXPECT_GT(cov[j * kParams + j], white[j * kParams + j]) << c.name << " parameter " << j;
    }
  }
}

TEST(StartErrors, SlopesFollowTheInjectionMovedAsAWhole) {
  const struct {
    const char* name;
    double ka, kd, start, stop;
  } cases[] = {{"slow binder", 2e5, 5e-3, 0, 120}, {"fast binder", 1e6, 0.05, 10.5, 70.5}};
  const double rmax = 50, h = 1e-3;
  for (const auto& c : cases) {
    const std::vector<double> t = testdata::Seconds(0, 300);
    testdata::CurveGroup g;
    for (int k = 0; k < 3; ++k) g.Add(t, t);
    for (size_t k = 0; k < g.Records.size(); ++k) {
      TCurveKinetics& r = g.Records[k];
      r.ModelType = ModelBinding;
      r.Block(BlockConc).Value = 1e-8 * static_cast<double>(k + 1);
      r.Block(BlockKa).Value = c.ka;
      r.Block(BlockKd).Value = c.kd;
      r.Block(BlockRmax).Value = rmax;
      r.Block(BlockStart).Value = c.start;
      r.Block(BlockStop).Value = c.stop;
    }
    const auto slopes = GroupStartSlopes(0, 2, g.View(), g.Records);
    ASSERT_EQ(slopes.size(), 3U) << c.name;
    for (size_t k = 0; k < 3; ++k) {
      // The window starts at the injection; away from its two ends the model is smooth.
      std::vector<double> window;
      for (double x : t)
        if (x >= c.start) window.push_back(x);
      ASSERT_EQ(slopes[k].size(), window.size()) << c.name;
      const double conc = g.Records[k].Value(BlockConc);
      const auto late =
          testdata::BindingCurve(window, conc, c.ka, c.kd, rmax, c.start + h, c.stop + h);
      const auto early =
          testdata::BindingCurve(window, conc, c.ka, c.kd, rmax, c.start - h, c.stop - h);
      for (size_t i = 0; i < window.size(); ++i) {
        if (std::fabs(window[i] - c.start) < 1 || std::fabs(window[i] - c.stop) < 1) continue;
        const double expected = (late[i] - early[i]) / (2 * h);
        EXPECT_NEAR(slopes[k][i], expected, 1e-4 * rmax)
            << c.name << " curve " << k << " t " << window[i];
      }
    }
  }
}

// Where the model gives its own derivatives by the injection's start and end, the slopes
// are their sum, the samples next to the start and end by central differences: the
// numbers of central differences throughout (step 1e-3 s), but for their truncation.
TEST(StartErrors, OwnDerivativesGiveTheSlopesOfCentralDifferences) {
  const struct {
    const char* name;
    int model;
    std::vector<std::pair<int, double>> values;
  } cases[] = {
      {"1:1", ModelBinding, {{BlockKa, 3e5}, {BlockKd, 4e-3}, {BlockRmax, 60}, {BlockJump, 2}}},
      {"1:1 with drift",
       ModelBinding,
       {{BlockKa, 3e5}, {BlockKd, 4e-3}, {BlockRmax, 60}, {BlockDrift, 0.01}}},
      {"dissociation", ModelDissociation, {{BlockKd, 0.02}, {BlockA0, 30}, {BlockJump, 1}}},
      {"2 sites",
       ModelTwoSite,
       {{BlockKa, 3e5},
        {BlockKd, 4e-3},
        {BlockRmax, 40},
        {BlockKa2, 2e6},
        {BlockKd2, 2e-2},
        {BlockRmax2, 20},
        {BlockJump, 1.5}}},
      {"2 state",
       ModelTwoState,
       {{BlockKa, 3e5}, {BlockKd, 4e-3}, {BlockKf, 1e-2}, {BlockKr, 3e-3}, {BlockRmax, 50}}},
  };
  const double h = 1e-3;
  // Samples every 0.5 s up to 300 s, two of them on the injection's start (12) and end (150).
  const std::vector<double> t = testdata::Seconds(0, 600);
  std::vector<double> x;
  for (double v : t) x.push_back(0.5 * v);
  for (const auto& c : cases) {
    testdata::CurveGroup g;
    g.Add(x, x);
    TCurveKinetics& r = g.Records[0];
    r.ModelType = c.model;
    r.Block(BlockConc).Value = 2e-8;
    r.Block(BlockStart).Value = 12;
    r.Block(BlockStop).Value = 150;
    for (const auto& [block, value] : c.values) r.Block(block).Value = value;
    const auto slopes = GroupStartSlopes(0, 0, g.View(), g.Records);
    ASSERT_EQ(slopes.size(), 1U) << c.name;
    const double from = r.Value(ModelOf(r)->FitFrom());
    std::vector<double> window;
    for (double v : x)
      if (v >= from) window.push_back(v);
    ASSERT_EQ(slopes[0].size(), window.size()) << c.name;
    std::vector<double> late(window.size()), early(window.size());
    TCurveKinetics moved = r;
    for (const auto& [shift, out] : {std::pair{h, &late}, std::pair{-h, &early}}) {
      moved.Block(BlockStart).Value = 12 + shift;
      moved.Block(BlockStop).Value = 150 + shift;
      EvaluateModel(moved, static_cast<int>(window.size()), window.data(), out->data());
    }
    double scale = 0;
    for (size_t i = 0; i < window.size(); ++i)
      scale = std::max(scale, std::fabs((late[i] - early[i]) / (2 * h)));
    for (size_t i = 0; i < window.size(); ++i)
      EXPECT_NEAR(slopes[0][i], (late[i] - early[i]) / (2 * h), 1e-7 * scale)
          << c.name << " t " << window[i];
  }
}

// The 1:1 model's slopes, taken four samples at a time from the two derivatives alone, are
// those of its general derivatives by the injection's start and end, bit for bit: the sds
// and the example method's saved numbers depend on every bit.
TEST(StartErrors, OneToOneSlopesAreThoseOfTheGeneralDerivatives) {
  const struct {
    const char* name;
    std::vector<std::pair<int, double>> values;
    int samples;
  } cases[] = {
      {"binding with a bulk jump", {{BlockKa, 3e5}, {BlockKd, 4e-3}, {BlockJump, 2}}, 601},
      {"with drift", {{BlockKa, 3e5}, {BlockKd, 4e-3}, {BlockDrift, 0.01}}, 600},
      {"fast, the exponentials down to 0", {{BlockKa, 1e9}, {BlockKd, 20}}, 599},
      {"no binding (ka 0)", {{BlockKa, 0}, {BlockKd, 4e-3}, {BlockJump, 1}}, 598},
  };
  const double ts = 12.25, te = 150.25;  // between samples: no central differences
  for (const auto& c : cases) {
    std::vector<double> x;
    for (int i = 0; i < c.samples; ++i) x.push_back(0.5 * i);
    testdata::CurveGroup g;
    g.Add(x, x);
    TCurveKinetics& r = g.Records[0];
    r.ModelType = ModelBinding;
    r.Block(BlockConc).Value = 2e-8;
    r.Block(BlockRmax).Value = 60;
    r.Block(BlockStart).Value = ts;
    r.Block(BlockStop).Value = te;
    for (const auto& [block, value] : c.values) r.Block(block).Value = value;
    const auto slopes = GroupStartSlopes(0, 0, g.View(), g.Records);
    ASSERT_EQ(slopes.size(), 1U) << c.name;
    const std::array<int, 2> blocks{BlockStart, BlockStop};
    const std::array<double, 2> steps{1e-3, 1e-3};
    CurveGradientModel model;
    ASSERT_EQ(PrepareCurveGradient(r, blocks, steps, model), FitOk) << c.name;
    const auto begin = static_cast<size_t>(
        std::find_if(x.begin(), x.end(), [&](double v) { return v >= ts; }) - x.begin());
    ASSERT_EQ(slopes[0].size(), x.size() - begin) << c.name;
    for (size_t i = 0; i < slopes[0].size(); ++i) {
      double value = 0, d[2] = {0, 0};
      CurveGradientAt(model, x[begin + i], value, d);
      const double expected = d[0] + d[1];
      EXPECT_EQ(std::bit_cast<uint64_t>(slopes[0][i]), std::bit_cast<uint64_t>(expected))
          << c.name << " t " << x[begin + i] << ": " << slopes[0][i] << " against " << expected;
    }
  }
}

// The start slopes taken beside the derivatives (from the 1:1 model's own exponentials
// there, from the exact path's derivatives by the injection's start and end), and the
// residuals taken with them (from the values of the same pass), are those of their own
// passes, bit for bit, for every kind of group: closed forms with their samples on the
// injection's start and end, the decay clamped, no binding, a drift, the exact path, and
// the groups whose derivatives are central differences.
TEST(StartErrors, SlopesAndResidualsBesideTheDerivativesAreThoseOfTheirOwnPasses) {
  const struct {
    const char* name;
    int model;
    std::vector<std::pair<int, double>> values;
    std::vector<int> free;
  } cases[] = {
      {"1:1", ModelBinding, {{BlockKa, 3e5}, {BlockKd, 4e-3}}, {BlockKa, BlockKd, BlockRmax}},
      {"1:1 with a jump",
       ModelBinding,
       {{BlockKa, 3e5}, {BlockKd, 4e-3}, {BlockJump, 2}},
       {BlockKa, BlockKd, BlockRmax, BlockJump}},
      {"1:1, the decay clamped", ModelBinding, {{BlockKa, 1e9}, {BlockKd, 20}}, {BlockKa, BlockKd}},
      {"1:1, no binding", ModelBinding, {{BlockKa, 0}, {BlockKd, 4e-3}}, {BlockKd, BlockRmax}},
      {"1:1 with a free drift",
       ModelBinding,
       {{BlockKa, 3e5}, {BlockKd, 4e-3}, {BlockDrift, 0.01}},
       {BlockKa, BlockKd, BlockDrift}},
      {"1:1 with a free start",
       ModelBinding,
       {{BlockKa, 3e5}, {BlockKd, 4e-3}},
       {BlockKa, BlockStart}},
      {"dissociation", ModelDissociation, {{BlockKd, 0.02}, {BlockA0, 30}}, {BlockKd, BlockA0}},
      {"mass transport",
       ModelMassTransport,
       {{BlockKm, 3e8}, {BlockKa, 3e5}, {BlockKd, 4e-3}},
       {BlockKa, BlockKd, BlockRmax}},
      {"1:1 with a drift held", ModelBinding, {{BlockKa, 3e5}, {BlockDrift, 0.01}}, {BlockKa}},
      {"2 state",
       ModelTwoState,
       {{BlockKa, 3e5}, {BlockKd, 4e-3}, {BlockKf, 1e-2}, {BlockKr, 3e-3}},
       {BlockKa, BlockKf, BlockRmax}},
      {"2 state with a free drift",
       ModelTwoState,
       {{BlockKa, 3e5}, {BlockKd, 4e-3}, {BlockKf, 1e-2}, {BlockKr, 3e-3}, {BlockDrift, 0.01}},
       {BlockKa, BlockKr, BlockDrift}},
      {"2 sites",
       ModelTwoSite,
       {{BlockKa, 3e5}, {BlockKd, 4e-3}, {BlockKa2, 2e6}, {BlockKd2, 2e-2}, {BlockRmax2, 20}},
       {BlockKa, BlockKd, BlockRmax, BlockKa2, BlockKd2, BlockRmax2}},
      {"2 sites with a free drift at 0",
       ModelTwoSite,
       {{BlockKa, 3e5}, {BlockKd, 4e-3}, {BlockKa2, 2e6}, {BlockKd2, 2e-2}, {BlockRmax2, 20}},
       {BlockKa, BlockRmax2, BlockDrift}},
      {"2 sites with a drift held",
       ModelTwoSite,
       {{BlockKa, 3e5}, {BlockKa2, 2e6}, {BlockRmax2, 20}, {BlockDrift, -0.02}},
       {BlockKa, BlockKd2}},
      {"2 sites with a free start and jump",
       ModelTwoSite,
       {{BlockKa, 3e5}, {BlockKa2, 2e6}, {BlockRmax2, 20}, {BlockJump, 1.5}},
       {BlockKa, BlockStart, BlockJump}},
  };
  // Samples every 0.5 s, two of them on the injection's start (12) and end (150).
  std::vector<double> x;
  for (int i = 0; i < 403; ++i) x.push_back(0.5 * i);
  for (const auto& c : cases) {
    testdata::CurveGroup g;
    for (int k = 0; k < 3; ++k) g.Add(x, x);
    for (size_t k = 0; k < g.Records.size(); ++k) {
      TCurveKinetics& r = g.Records[k];
      r.ModelType = c.model;
      r.Block(BlockConc).Value = 1e-8 * static_cast<double>(k + 1);
      r.Block(BlockRmax).Value = 60;
      r.Block(BlockStart).Value = 12;
      r.Block(BlockStop).Value = 150;
      for (const auto& [block, value] : c.values) r.Block(block).Value = value;
      for (const int block : c.free) r.Block(block).Fit = 1;
    }
    const FitControl control;
    const std::vector<FitParam> params =
        BuildFreeParameterTable(0, 2, g.View(), g.Records, control);
    ASSERT_FALSE(params.empty()) << c.name;
    const auto jacobian = GroupJacobian(0, 2, g.View(), g.Records, params, control);
    const auto slopes = GroupStartSlopes(0, 2, g.View(), g.Records);
    const GroupResiduals residuals = ComputeGroupResiduals(0, 2, g.View(), g.Records);
    const GroupDerivatives both =
        GroupJacobianAndStartSlopes(0, 2, g.View(), g.Records, params, control);
    const GroupFitAtMinimum all =
        GroupResidualsAndDerivatives(0, 2, g.View(), g.Records, params, control);
    EXPECT_EQ(GroupWindowSamples(0, 2, g.View(), g.Records), 3 * slopes[0].size()) << c.name;
    EXPECT_EQ(std::bit_cast<uint64_t>(all.Residuals.ChiSquare),
              std::bit_cast<uint64_t>(residuals.ChiSquare))
        << c.name;
    EXPECT_EQ(all.Residuals.Status, residuals.Status) << c.name;
    EXPECT_EQ(all.Residuals.Split, residuals.Split) << c.name;
    ASSERT_EQ(all.Residuals.Curves.size(), residuals.Curves.size()) << c.name;
    for (size_t k = 0; k < residuals.Curves.size(); ++k) {
      ASSERT_EQ(all.Residuals.Curves[k].size(), residuals.Curves[k].size()) << c.name;
      for (size_t i = 0; i < residuals.Curves[k].size(); ++i)
        EXPECT_EQ(std::bit_cast<uint64_t>(all.Residuals.Curves[k][i]),
                  std::bit_cast<uint64_t>(residuals.Curves[k][i]))
            << c.name << " curve " << k << " residual " << i;
    }
    ASSERT_EQ(all.Derivatives.Jacobian, both.Jacobian) << c.name;
    ASSERT_EQ(all.Derivatives.StartSlopes, both.StartSlopes) << c.name;
    ASSERT_EQ(both.Jacobian.size(), jacobian.size()) << c.name;
    ASSERT_EQ(both.StartSlopes.size(), slopes.size()) << c.name;
    for (size_t k = 0; k < slopes.size(); ++k) {
      ASSERT_EQ(both.Jacobian[k].size(), jacobian[k].size()) << c.name;
      ASSERT_EQ(both.StartSlopes[k].size(), slopes[k].size()) << c.name;
      for (size_t i = 0; i < jacobian[k].size(); ++i)
        EXPECT_EQ(std::bit_cast<uint64_t>(both.Jacobian[k][i]),
                  std::bit_cast<uint64_t>(jacobian[k][i]))
            << c.name << " curve " << k << " entry " << i;
      for (size_t i = 0; i < slopes[k].size(); ++i)
        EXPECT_EQ(std::bit_cast<uint64_t>(both.StartSlopes[k][i]),
                  std::bit_cast<uint64_t>(slopes[k][i]))
            << c.name << " curve " << k << " sample " << i << ": " << both.StartSlopes[k][i]
            << " against " << slopes[k][i];
    }
  }
}

}  // namespace
}  // namespace delvorin
