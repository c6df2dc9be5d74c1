// Least-squares polynomials: exact recovery, the normal equations worked by hand, the
// cases that cannot be fitted, and large offsets that defeat the power basis.
#include "fit/polynomial_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace delvorin {
namespace {

TEST(PolynomialFit, ALineThroughExactPointsIsRecovered) {
  const std::vector<double> x = {-2, 0.5, 3, 7};
  std::vector<double> y;
  for (double v : x) y.push_back(2.0 - 3.0 * v);
  PolynomialFit fit;
  ASSERT_TRUE(FitCalibration(x, y, 1, fit));
  const std::vector<double> a = fit.PowerCoefficients();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_NEAR(a[0], 2.0, 1e-12);
  EXPECT_NEAR(a[1], -3.0, 1e-12);
  EXPECT_NEAR(fit.Evaluate(100.0), -298.0, 1e-10);
  EXPECT_NEAR(fit.RmsResidual, 0.0, 1e-12);
}

TEST(PolynomialFit, AQuadraticThroughThreePointsPassesThroughThemAndExtrapolates) {
  // The parabola through (1, 4), (2, 3), (4, 13) is y = 2x^2 - 7x + 9.
  const std::vector<double> x = {1, 2, 4};
  const std::vector<double> y = {4, 3, 13};
  PolynomialFit fit;
  ASSERT_TRUE(FitCalibration(x, y, 2, fit));
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(fit.Evaluate(x[i]), y[i], 1e-12);
  const std::vector<double> a = fit.PowerCoefficients();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_NEAR(a[0], 9.0, 1e-11);
  EXPECT_NEAR(a[1], -7.0, 1e-11);
  EXPECT_NEAR(a[2], 2.0, 1e-12);
  // Outside the points the polynomial goes on: 2*100 - 70 + 9 and 2*4 + 14 + 9.
  EXPECT_NEAR(fit.Evaluate(10.0), 139.0, 1e-10);
  EXPECT_NEAR(fit.Evaluate(-2.0), 31.0, 1e-11);
}

TEST(PolynomialFit, LeastSquaresLineMatchesTheNormalEquations) {
  // x = 0, 1, 2, 3 and y = 1, 3, 2, 5: sx = 6, sy = 11, sxx = 14, sxy = 22, n = 4.
  // slope = (4*22 - 6*11) / (4*14 - 36) = 22 / 20 = 1.1; intercept = (11 - 6.6) / 4 = 1.1.
  // Residuals -0.1, 0.8, -1.3, 0.6: rms = sqrt(2.7 / 4).
  const std::vector<double> x = {0, 1, 2, 3};
  const std::vector<double> y = {1, 3, 2, 5};
  PolynomialFit fit;
  ASSERT_TRUE(FitCalibration(x, y, 1, fit));
  const std::vector<double> a = fit.PowerCoefficients();
  EXPECT_NEAR(a[0], 1.1, 1e-12);
  EXPECT_NEAR(a[1], 1.1, 1e-12);
  EXPECT_NEAR(fit.RmsResidual, std::sqrt(2.7 / 4), 1e-12);
  // Degree 0 is the mean.
  ASSERT_TRUE(FitCalibration(x, y, 0, fit));
  EXPECT_NEAR(fit.Evaluate(123.0), 2.75, 1e-12);
}

TEST(PolynomialFit, UndeterminedFitsFailAndLeaveTheFitAlone) {
  PolynomialFit fit;
  ASSERT_TRUE(FitCalibration(std::vector<double>{0, 1}, std::vector<double>{5, 7}, 1, fit));
  const double before = fit.Evaluate(3.0);
  // Too few pairs for the degree.
  EXPECT_FALSE(FitCalibration(std::vector<double>{0, 1}, std::vector<double>{1, 2}, 2, fit));
  EXPECT_FALSE(FitCalibration(std::vector<double>{}, std::vector<double>{}, 0, fit));
  // Enough pairs, too few distinct x values (also when they differ only by rounding).
  EXPECT_FALSE(
      FitCalibration(std::vector<double>{0.1, 0.1, 0.1}, std::vector<double>{1, 2, 3}, 1, fit));
  EXPECT_FALSE(
      FitCalibration(std::vector<double>{2, 2, 5, 5}, std::vector<double>{1, 2, 3, 4}, 2, fit));
  // Lengths that disagree, a negative degree, a value that is not a number.
  EXPECT_FALSE(FitCalibration(std::vector<double>{0, 1, 2}, std::vector<double>{1, 2}, 1, fit));
  EXPECT_FALSE(FitCalibration(std::vector<double>{0, 1}, std::vector<double>{1, 2}, -1, fit));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(
      FitCalibration(std::vector<double>{0, 1, nan}, std::vector<double>{1, 2, 3}, 1, fit));
  EXPECT_DOUBLE_EQ(fit.Evaluate(3.0), before);
}

TEST(PolynomialFit, LargeOffsetsKeepFullAccuracy) {
  // Responses of about 10 000 RU with a spread of a few hundred: in powers of x the normal
  // equations would lose most digits; the orthogonal recurrence does not.
  auto q = [](double x) {
    return 0.3 + 0.97 * (x - 10000.0) + 8e-6 * (x - 10000.0) * (x - 10000.0);
  };
  const std::vector<double> x = {9650, 9880, 10000, 10120, 10350, 10200};
  std::vector<double> y;
  for (double v : x) y.push_back(q(v));
  PolynomialFit fit;
  ASSERT_TRUE(FitCalibration(x, y, 2, fit));
  for (double t : {9000.0, 9700.0, 10001.0, 11000.0})
    EXPECT_NEAR(fit.Evaluate(t), q(t), 1e-9 * (1 + std::abs(q(t)))) << t;
  EXPECT_LT(fit.RmsResidual, 1e-9);
}

TEST(PolynomialFit, NoisyQuadraticMatchesTheNormalEquationsByFiniteSums) {
  // y = 1 + x + x^2 plus a pattern orthogonal to 1, x and x^2 over x = -2..2 (the fourth
  // discrete orthogonal polynomial, 1, -2, 0, 2, -1 scaled): the fit must ignore it.
  const std::vector<double> x = {-2, -1, 0, 1, 2};
  const std::vector<double> wiggle = {1, -2, 0, 2, -1};
  std::vector<double> y;
  for (size_t i = 0; i < x.size(); ++i) y.push_back(1 + x[i] + x[i] * x[i] + 0.5 * wiggle[i]);
  PolynomialFit fit;
  ASSERT_TRUE(FitCalibration(x, y, 2, fit));
  const std::vector<double> a = fit.PowerCoefficients();
  EXPECT_NEAR(a[0], 1.0, 1e-12);
  EXPECT_NEAR(a[1], 1.0, 1e-12);
  EXPECT_NEAR(a[2], 1.0, 1e-12);
  // The wiggle is what is left: rms = 0.5 * sqrt(10 / 5).
  EXPECT_NEAR(fit.RmsResidual, 0.5 * std::sqrt(2.0), 1e-12);
}

}  // namespace
}  // namespace delvorin
