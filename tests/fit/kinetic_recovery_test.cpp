// Fits of simulated noisy data: the engine must find the minimum that lmfit finds on the
// same data, and the constants the data were made with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "fit/fit_control.h"
#include "fit/fit_status.h"
#include "fit/kinetic_estimates.h"
#include "fit/kinetic_fit.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

using testdata::CurveGroup;

constexpr double kNoiseSd = 0.4;

std::vector<std::vector<double>> Noisy(const std::vector<std::vector<double>>& clean,
                                       uint64_t seed) {
  testdata::Noise noise(seed);
  std::vector<std::vector<double>> out = clean;
  for (auto& curve : out) {
    for (double& y : curve) y += kNoiseSd * noise.Normal();
  }
  return out;
}

std::vector<double> Concentrations() {
  std::vector<double> c;
  for (int k = 0; k < 5; ++k) c.push_back(2.5e-9 * std::pow(2.0, k));
  return c;
}

struct Expected {
  int Block;
  double Truth;      // the value the data were simulated with
  double Minimum;    // lmfit's value at the minimum
  double MinimumSd;  // lmfit's standard error
};

// How close the engine must come to lmfit's minimum.
struct Closeness {
  double ChiSquare;  // relative excess of chi-square over lmfit's
  double Value;      // distance from lmfit's values, in lmfit's sds
  double Sd;         // relative difference of the sds
};

void ExpectSameMinimum(const CurveGroup& g, double chiSquare, double correlation,
                       const std::vector<Expected>& e, const Closeness& close) {
  double sum = 0;
  for (const TCurveKinetics& r : g.Records) sum += r.SumOfSquares;
  // lmfit's minimum is the lower bound (up to rounding).
  EXPECT_GT(sum / chiSquare - 1, -1e-9);
  EXPECT_LT(sum / chiSquare - 1, close.ChiSquare);
  for (const Expected& x : e) {
    const ParameterBlock& b = g.Records[0].Block(x.Block);
    EXPECT_NEAR(b.Value, x.Minimum, close.Value * x.MinimumSd) << "block " << x.Block;
    // The sd scales the covariance by chi-square / (N - n), as lmfit's does.
    EXPECT_NEAR(b.Sd / x.MinimumSd, 1, close.Sd) << "block " << x.Block;
    // And the truth lies within a few reported sds.
    EXPECT_NEAR(b.Value, x.Truth, 4 * b.Sd) << "block " << x.Block;
    // Every linked curve carries the leader's value; only the leader has an sd.
    for (size_t k = 1; k < g.Records.size(); ++k) {
      EXPECT_EQ(g.Records[k].Value(x.Block), b.Value);
      EXPECT_EQ(g.Records[k].Block(x.Block).Sd, 0);
    }
  }
  // The ka-kd covariance goes to every curve that shares ka and kd.
  const TCurveKinetics& leader = g.Records[0];
  for (const TCurveKinetics& r : g.Records) EXPECT_EQ(r.KaKdCovariance, leader.KaKdCovariance);
  EXPECT_NEAR(leader.KaKdCovariance / (leader.Block(BlockKa).Sd * leader.Block(BlockKd).Sd),
              correlation, 0.02);
}

// One simulated data set and lmfit's minimum on it.
struct Reference {
  uint64_t Seed;
  double ChiSquare;
  double Correlation;  // of ka and kd
  std::vector<Expected> Values;
};

// A fit that reports "Fit OK" is at the minimum: within 0.05 sd of lmfit's values and
// 1e-6 of its chi-square, with the same sds; whatever the noise.
constexpr Closeness kAtTheMinimum = {1e-6, 0.05, 0.01};

std::vector<std::vector<double>> BindingData(uint64_t seed, double ts, double te) {
  std::vector<std::vector<double>> clean;
  const std::vector<double> t = testdata::Seconds(0, 300);
  for (double c : Concentrations())
    clean.push_back(testdata::BindingCurve(t, c, 2e5, 2e-3, 80, ts, te));
  return Noisy(clean, seed);
}

// The numbers below are printed by tests/fit/reference/kinetic_fit_reference.py
// (/usr/bin/python3 with Debian's python3-lmfit 1.1.0 and python3-scipy: lmfit's leastsq,
// xtol = ftol = 1e-12, SciPy's lambertw for the mass-transport model) on the same data.

TEST(KineticFitRecovery, GlobalOneToOneFitsEndAtLmfitsMinimum) {
  const Reference references[] = {
      {12345,
       2.461574439549e+02,
       -0.202215,
       {{BlockKa, 2e5, 2.002186837107e+05, 1.023159e+03},
        {BlockKd, 2e-3, 1.986418519397e-03, 9.213712e-06},
        {BlockRmax, 80, 7.987318740559e+01, 3.161864e-01}}},
      {2024,
       2.383936279001e+02,
       -0.203208,
       {{BlockKa, 2e5, 1.980181376080e+05, 1.006594e+03},
        {BlockKd, 2e-3, 2.009597487590e-03, 9.083244e-06},
        {BlockRmax, 80, 8.062232506247e+01, 3.182159e-01}}},
      {31337,
       2.521948496336e+02,
       -0.202442,
       {{BlockKa, 2e5, 2.002044223871e+05, 1.036477e+03},
        {BlockKd, 2e-3, 2.001449630363e-03, 9.334690e-06},
        {BlockRmax, 80, 7.996663834911e+01, 3.207348e-01}}},
  };
  for (const Reference& ref : references) {
    SCOPED_TRACE(ref.Seed);
    CurveGroup g =
        testdata::GlobalDesign(ModelBinding, BindingData(ref.Seed, 0, 120), 0, 1e5, 1e-3, 50);
    const int status = RunKineticFit(0, 4, g.View(), {}, FitControl{}, g.Records);
    ASSERT_EQ(status, FitOk) << FitStatusText(status);
    ExpectSameMinimum(g, ref.ChiSquare, ref.Correlation, ref.Values, kAtTheMinimum);
  }
}

TEST(KineticFitRecovery, GlobalMassTransportFitsEndAtLmfitsMinimum) {
  // km, ka and Rmax correlate at 0.98 to 0.99 here: the minimum lies in a long curved
  // valley, along which full Gauss-Newton steps overshoot; a rejected overshoot is no sign
  // of the minimum. With the default controls.
  const Reference references[] = {
      {777,
       2.293177809030e+02,
       0.984144,
       {{BlockKm, 1e7, 9.489750507251e+06, 1.233993e+06},
        {BlockKa, 2e5, 2.145146615152e+05, 7.084581e+04},
        {BlockKd, 2e-3, 2.096910326470e-03, 3.870124e-04},
        {BlockRmax, 80, 8.019882885469e+01, 8.946890e+00}}},
      {4242,
       2.497812746950e+02,
       0.984958,
       {{BlockKm, 1e7, 1.082922491025e+07, 1.875040e+06},
        {BlockKa, 2e5, 1.798403843753e+05, 5.950659e+04},
        {BlockKd, 2e-3, 1.782354471753e-03, 3.203171e-04},
        {BlockRmax, 80, 8.012023345258e+01, 9.247501e+00}}},
      {9001,
       2.415013938439e+02,
       0.977641,
       {{BlockKm, 1e7, 8.139898107169e+06, 6.068623e+05},
        {BlockKa, 2e5, 3.630059437919e+05, 1.026095e+05},
        {BlockKd, 2e-3, 2.812387656257e-03, 4.649533e-04},
        {BlockRmax, 80, 6.663991210410e+01, 5.634802e+00}}},
  };
  const std::vector<double> t = testdata::Seconds(0, 300);
  for (const Reference& ref : references) {
    SCOPED_TRACE(ref.Seed);
    std::vector<std::vector<double>> clean;
    for (double c : Concentrations()) {
      clean.push_back(testdata::IntegrateTransport(t, c, 1e7, 2e5, 2e-3, 80, 0, 120));
    }
    CurveGroup g =
        testdata::GlobalDesign(ModelMassTransport, Noisy(clean, ref.Seed), 2e7, 1e5, 1e-3, 60);
    const int status = RunKineticFit(0, 4, g.View(), {}, FitControl{}, g.Records);
    ASSERT_EQ(status, FitOk) << FitStatusText(status);
    ExpectSameMinimum(g, ref.ChiSquare, ref.Correlation, ref.Values, kAtTheMinimum);
  }
}

TEST(KineticFitRecovery, StandardDeviationsCountThePointsOfTheFittingWindow) {
  // The injection from 90 to 210 s: the 90 points before it are not fitted, and do not
  // count towards the degrees of freedom (lmfit fits only the 1055 points from 90 s on).
  CurveGroup g = testdata::GlobalDesign(ModelBinding, BindingData(555, 90, 210), 0, 1e5, 1e-3, 50);
  g.SetAll(BlockStart, 90);
  g.SetAll(BlockStop, 210);
  ASSERT_EQ(RunKineticFit(0, 4, g.View(), {}, FitControl{}, g.Records), FitOk);
  ExpectSameMinimum(g, 1.779396888945e+02, -0.268940,
                    {{BlockKa, 2e5, 1.997423995589e+05, 1.254077e+03},
                     {BlockKd, 2e-3, 1.977457968210e-03, 1.992527e-05},
                     {BlockRmax, 80, 7.981437083556e+01, 4.074725e-01}},
                    kAtTheMinimum);
  // A curve without a model in the range adds nothing, its points included.
  CurveGroup more =
      testdata::GlobalDesign(ModelBinding, BindingData(555, 90, 210), 0, 1e5, 1e-3, 50);
  more.SetAll(BlockStart, 90);
  more.SetAll(BlockStop, 210);
  more.Add(testdata::Seconds(0, 300), std::vector<double>(301, 1000.0));
  ASSERT_EQ(RunKineticFit(0, 5, more.View(), {}, FitControl{}, more.Records), FitOk);
  for (int b : {BlockKa, BlockKd, BlockRmax}) {
    EXPECT_EQ(more.Records[0].Value(b), g.Records[0].Value(b));
    EXPECT_EQ(more.Records[0].Block(b).Sd, g.Records[0].Block(b).Sd);
  }
}

}  // namespace
}  // namespace delvorin

namespace delvorin {
namespace {

// Transport-limited runs (ka Rmax / km from 0.1 to 10) fitted from the estimates with the
// default controls end "Fit OK" at the minimum that a fit started from the truth finds,
// though the most limited need several hundred iterations; a limit the user set holds.
TEST(KineticFitRecovery, TransportLimitedFitsConvergeWithTheDefaults) {
  constexpr double ka = 1e6, kd = 1e-3, rmax = 80;
  const std::vector<double> t = testdata::Seconds(0, 300);
  for (const double ratio : {0.1, 1.0, 10.0}) {
    const double km = ka * rmax / ratio;
    std::vector<std::vector<double>> clean;
    for (double c : Concentrations())
      clean.push_back(testdata::IntegrateTransport(t, c, km, ka, kd, rmax, 0, 120));
    for (const uint64_t seed : {11u, 12u, 13u}) {
      SCOPED_TRACE(testing::Message() << "ratio " << ratio << " seed " << seed);
      const std::vector<std::vector<double>> data = Noisy(clean, seed);
      CurveGroup fromTruth = testdata::GlobalDesign(ModelMassTransport, data, km, ka, kd, rmax);
      ASSERT_EQ(RunKineticFit(0, 4, fromTruth.View(), {}, FitControl{}, fromTruth.Records), FitOk);
      CurveGroup g = testdata::GlobalDesign(ModelMassTransport, data, 0, 0, 0, 0);
      for (int b : {BlockKm, BlockKa, BlockKd, BlockRmax}) g.Records[0].Block(b).Estimate = 1;
      ASSERT_TRUE(EstimateParameters(g.View(), g.Records));
      const CurveGroup start = g;
      EXPECT_EQ(RunKineticFit(0, 4, g.View(), {}, FitControl{}, g.Records), FitOk);
      double sum = 0, minimum = 0;
      for (size_t k = 0; k < g.Records.size(); ++k) {
        sum += g.Records[k].SumOfSquares;
        minimum += fromTruth.Records[k].SumOfSquares;
      }
      EXPECT_NEAR(sum / minimum, 1, 1e-6);
      if (ratio < 10) continue;
      // The most limited run needs more than a hundred iterations: a limit the user set to
      // a hundred and one stops it.
      CurveGroup limited = start;
      FitControl control;
      control.MaxIterations = kStandardIterationLimit + 1;
      EXPECT_EQ(RunKineticFit(0, 4, limited.View(), {}, control, limited.Records),
                FitIterationLimit);
    }
  }
}

}  // namespace
}  // namespace delvorin
