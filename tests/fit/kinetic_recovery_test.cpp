// Fits of simulated noisy data: the engine must find the minimum that lmfit finds on the
// same data, and the constants the data were made with.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/fit_control.h"
#include "fit/fit_status.h"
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

TEST(KineticFitRecovery, GlobalOneToOneFitMatchesLmfit) {
  std::vector<std::vector<double>> clean;
  const std::vector<double> t = testdata::Seconds(0, 300);
  for (double c : Concentrations())
    clean.push_back(testdata::BindingCurve(t, c, 2e5, 2e-3, 80, 0, 120));
  CurveGroup g = testdata::GlobalDesign(ModelBinding, Noisy(clean, 12345), 0, 1e5, 1e-3, 50);
  const int status = RunKineticFit(0, 4, g.View(), {}, FitControl{}, g.Records);
  ASSERT_EQ(status, FitOk) << FitStatusText(status);
  // lmfit 1.1.0 leastsq on the same data (tests/fit/reference/kinetic_fit_reference.py).
  ExpectSameMinimum(g, 2.461574439549e+02, -0.202215,
                    {{BlockKa, 2e5, 2.002186837107e+05, 1.023159e+03},
                     {BlockKd, 2e-3, 1.986418519397e-03, 9.213712e-06},
                     {BlockRmax, 80, 7.987318740559e+01, 3.161864e-01}},
                    {1e-6, 0.01, 0.01});
}

TEST(KineticFitRecovery, GlobalMassTransportFitMatchesLmfit) {
  std::vector<std::vector<double>> clean;
  const std::vector<double> t = testdata::Seconds(0, 300);
  for (double c : Concentrations()) {
    clean.push_back(testdata::IntegrateTransport(t, c, 1e7, 2e5, 2e-3, 80, 0, 120));
  }
  CurveGroup g = testdata::GlobalDesign(ModelMassTransport, Noisy(clean, 777), 2e7, 1e5, 1e-3, 60);
  // km, ka and Rmax correlate at 0.98 to 0.99 here: the minimum lies in a long curved
  // valley, along which full Gauss-Newton steps overshoot, and the tenfold lambda changes
  // make slow progress. The fit stops at the first failed step with lambda <= 1e-4, close
  // to the minimum in chi-square but a fraction of an sd away from it. A tighter end
  // change (the default 1e-4 stops still earlier) lets it get that far.
  FitControl control;
  control.EndChisqChange = 1e-8;
  control.MaxIterations = 1000;
  const int status = RunKineticFit(0, 4, g.View(), {}, control, g.Records);
  ASSERT_EQ(status, FitOk) << FitStatusText(status);
  // lmfit 1.1.0 leastsq with SciPy's lambertw on the same data (reference script).
  ExpectSameMinimum(g, 2.293177809030e+02, 0.984144,
                    {{BlockKm, 1e7, 9.489750507251e+06, 1.233993e+06},
                     {BlockKa, 2e5, 2.145146615152e+05, 7.084581e+04},
                     {BlockKd, 2e-3, 2.096910326470e-03, 3.870124e-04},
                     {BlockRmax, 80, 8.019882885469e+01, 8.946890e+00}},
                    {1e-4, 0.4, 0.15});
}

}  // namespace
}  // namespace delvorin
