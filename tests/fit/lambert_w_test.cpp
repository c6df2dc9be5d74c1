#include "fit/lambert_w.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace delvorin {
namespace {

double Ulp(double x) {
  return std::nextafter(std::fabs(x), std::numeric_limits<double>::infinity()) - std::fabs(x);
}

TEST(LambertW, ClosedFormsAndDomain) {
  bool failed = false;
  EXPECT_EQ(LambertW(0, failed), 0);
  EXPECT_NEAR(LambertW(std::numbers::e, failed), 1, 4e-16);
  // The omega constant, W(1) = 0.5671432904097838729999686622...
  EXPECT_NEAR(LambertW(1, failed), 0.5671432904097838, 2e-16);
  // W(-ln 2 / 2) = -ln 2, since -ln 2 e^(-ln 2) = -ln 2 / 2.
  EXPECT_NEAR(LambertW(-std::numbers::ln2 / 2, failed), -std::numbers::ln2, 4e-16);
  // W(2 ln 2) = ln 2.
  EXPECT_NEAR(LambertW(2 * std::numbers::ln2, failed), std::numbers::ln2, 4e-16);
  EXPECT_FALSE(failed);

  // -1/e as a double lies a hair below the true branch point (1.2e-17); W is -1 there to
  // the square-root conditioning of the branch point.
  EXPECT_NEAR(LambertW(-0.36787944117144233, failed), -1, 1e-8);
  EXPECT_FALSE(failed);

  for (double outside :
       {-0.4, -0.3678794411714424, -1e300, -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    failed = false;
    EXPECT_EQ(LambertW(outside, failed), 0) << outside;
    EXPECT_TRUE(failed) << outside;
  }
}

TEST(LambertW, InvertsXTimesExpX) {
  // y = x e^x rounded once to double (computed in extended precision); W(y) must give back
  // x to within what that rounding allows: dW/dy = 1 / (e^x (1 + x)), unbounded at x = -1.
  const double xs[] = {-1 + 1e-9, -1 + 1e-7, -1 + 1e-5, -1 + 1e-3, -0.999, -0.9,
                       -0.5,      -1e-3,     -1e-200,   1e-300,    1e-8,   0.3,
                       1,         2.5,       10,        100,       500,    690};
  for (double x : xs) {
    const long double exact = static_cast<long double>(x) * std::exp(static_cast<long double>(x));
    const double y = static_cast<double>(exact);
    bool failed = false;
    const double w = LambertW(y, failed);
    ASSERT_FALSE(failed) << x;
    const double slope = 1 / (std::exp(x) * (1 + x));
    const double tolerance = 4 * Ulp(y) * slope + 8 * Ulp(x);
    EXPECT_NEAR(w, x, tolerance) << "x = " << x;
    // And the defining equation holds to the rounding of y.
    const long double back = static_cast<long double>(w) * std::exp(static_cast<long double>(w));
    EXPECT_NEAR(static_cast<double>(back), y, 4 * Ulp(y) + 4 * Ulp(w) * std::fabs(y) / slope)
        << "x = " << x;
  }
}

TEST(LambertW, HugeArguments) {
  bool failed = false;
  const double w = LambertW(1e300, failed);
  EXPECT_FALSE(failed);
  // w e^w = 1e300  <=>  ln w + w = 300 ln 10.
  EXPECT_NEAR(std::log(w) + w, 300 * std::numbers::ln10, 1e-12);
  LambertW(std::numeric_limits<double>::infinity(), failed);
  EXPECT_TRUE(failed);
}

TEST(LambertW, ShortfallBeyondTheRangeOfDoubles) {
  // w = a - LambertWShortfall(a, s) is W(a e^(a - s)): w + ln w = ln a + a - s. Up to
  // e^690 that is also LambertW's result.
  struct Case {
    double a, s;
  };
  bool failed = false;
  for (const Case& c : {Case{800, 0}, Case{800, 100}, Case{800, 116}, Case{4000, 1}, Case{1e4, 5e3},
                        Case{5e14, 1}, Case{5e14, 4e14}, Case{1e300, 1e299}}) {
    const double d = LambertWShortfall(c.a, c.s, failed);
    const double w = c.a - d;
    // In terms of d, to keep the check's own rounding small: d = s + ln(1 - d/a).
    EXPECT_NEAR(d, c.s + std::log1p(-d / c.a), 1e-15 * (std::fabs(d) + 1)) << c.a << " " << c.s;
    EXPECT_GT(w, 680);
  }
  EXPECT_FALSE(failed);
  // Where both apply they agree, and W near a is found to full relative precision of the
  // shortfall (1 - W/a would lose it).
  const double a = 700, s = 2;  // ln a + a - s = 704.55
  const long double w = static_cast<long double>(a) - LambertWShortfall(a, s, failed);
  EXPECT_NEAR(static_cast<double>(w + std::log(w)), std::log(a) + a - s, 1e-12);
  const double near = LambertWShortfall(1e6, 1e-6, failed);  // W a hair below a
  EXPECT_NEAR(near / 1e-6, 1 / (1 + 1 / (1e6 - 1e-6)), 1e-12);
  EXPECT_FALSE(failed);
  for (const Case& bad : {Case{HUGE_VAL, 1}, Case{800, std::numeric_limits<double>::quiet_NaN()},
                          Case{std::numeric_limits<double>::quiet_NaN(), 1}}) {
    failed = false;
    EXPECT_EQ(LambertWShortfall(bad.a, bad.s, failed), 0);
    EXPECT_TRUE(failed);
  }
}

TEST(LambertW, FailureFlagIsSticky) {
  bool failed = false;
  LambertW(-1, failed);
  LambertW(1, failed);  // a success does not clear an earlier failure
  EXPECT_TRUE(failed);
}

// The many-lane W replaces the scalar one inside the fit, whose path through a long
// mass-transport fit follows every last bit of the model: it must give the same doubles,
// lanes converging after different numbers of steps, failing, or needing the extended pass,
// for any count (full groups of sixteen and remainders).
TEST(LambertW, ManyLanesGiveTheScalarResultsBitForBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> arguments{
      0.3,
      -0.1,
      1,
      std::numbers::e,
      3.5,
      1e5,
      1e300,
      1e-300,
      1e-12,
      -0.4,
      0,
      nan,
      -0.36787944117144233,
      -0.3678794411714,
      -0.367879441171,
      2e-3,
      0.0625,
      10,
      -1e-9,
      -0.25,
      7.25e-5,
      0.9999,
      1.0001,
      123.5,
  };
  for (size_t n = 1; n <= 2 * arguments.size(); ++n) {
    for (size_t shift = 0; shift < arguments.size(); shift += 5) {
      std::vector<double> x(n), w(n, -1), expected(n);
      bool expectedFailed = false;
      for (size_t i = 0; i < n; ++i) {
        x[i] = arguments[(i + shift) % arguments.size()];
        expected[i] = LambertW(x[i], expectedFailed);
      }
      bool failed = false;
      LambertWMany(x.data(), w.data(), static_cast<int>(n), failed);
      EXPECT_EQ(failed, expectedFailed) << "count " << n << " shift " << shift;
      for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(std::bit_cast<uint64_t>(w[i]), std::bit_cast<uint64_t>(expected[i]))
            << "x = " << x[i] << ": " << w[i] << " against " << expected[i];
      }
    }
  }
}

// The moved models of the mass-transport derivatives start W's iteration from the base
// model's W at a nearby argument. From there the iteration must reach the W of a cold start
// to its rounding, whatever the distance; a start that does not serve must not be taken.
TEST(LambertW, StartsNearAKnownValueReachTheSameW) {
  const double bases[] = {1e-4, 2.5e-3, 0.3, 5, 600, 1e250, -1e-3, -0.12, -0.3};
  const double distances[] = {5e-6, -5e-6, 1e-4, -1e-4, 3e-3, -9e-3};
  std::vector<double> x, start, cold;
  for (double x0 : bases) {
    bool failed = false;
    const double w0 = LambertW(x0, failed);
    for (double r : distances) {
      const double xr = x0 * (1 + r);
      const double w = LambertW(xr, failed);
      const double s = LambertWStartNear(xr, x0, w0);
      ASSERT_TRUE(std::isfinite(s)) << x0 << " " << r;
      // The quadratic Taylor polynomial is off by the order of the cube of the distance.
      EXPECT_NEAR(s, w, 100 * std::fabs(r * r * r) * (std::fabs(w) + 1)) << x0 << " " << r;
      x.push_back(xr);
      start.push_back(s);
      cold.push_back(w);
    }
    ASSERT_FALSE(failed);
  }
  std::vector<double> w(x.size());
  bool failed = false;
  LambertWMany(x.data(), w.data(), static_cast<int>(x.size()), failed, start.data());
  EXPECT_FALSE(failed);
  for (size_t i = 0; i < x.size(); ++i) {
    EXPECT_NEAR(w[i], cold[i], 2 * Ulp(cold[i])) << "x = " << x[i];
  }
  // NaN starts are the usual ones: the scalar results exactly.
  const std::vector<double> none(x.size(), std::numeric_limits<double>::quiet_NaN());
  LambertWMany(x.data(), w.data(), static_cast<int>(x.size()), failed, none.data());
  for (size_t i = 0; i < x.size(); ++i) {
    EXPECT_EQ(std::bit_cast<uint64_t>(w[i]), std::bit_cast<uint64_t>(cold[i])) << x[i];
  }
}

TEST(LambertW, StartsTooFarOrAcrossTheBranchPointAreRefused) {
  bool failed = false;
  const double w1 = LambertW(1, failed);
  const double wBranch = LambertW(-0.3675, failed);  // 1 + W is 0.05 there
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(LambertWStartNear(1.02, 1, w1)));        // 2 % away
  EXPECT_TRUE(std::isnan(LambertWStartNear(-1e-3, 1e-3, 1e-3)));  // another sign
  EXPECT_TRUE(std::isnan(LambertWStartNear(1e-3, 0, 0)));         // nothing to scale by
  EXPECT_TRUE(std::isnan(LambertWStartNear(-0.36751, -0.3675, wBranch)));
  EXPECT_TRUE(std::isnan(LambertWStartNear(1, nan, w1)));
  EXPECT_TRUE(std::isnan(LambertWStartNear(1, 1, nan)));
  EXPECT_FALSE(std::isnan(LambertWStartNear(1.009, 1, w1)));
  EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace delvorin
