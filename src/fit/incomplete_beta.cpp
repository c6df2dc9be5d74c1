#include "fit/incomplete_beta.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace delvorin {
namespace {

constexpr double kTiny = 1e-300;
constexpr double kEpsilon = 1e-16;
constexpr int kMaxTerms = 100000;  // the fraction needs about sqrt(max(a, b)) terms

// The continued fraction of I_x(a, b) x^-a (1 - x)^-b B(a, b) a, which converges quickly for
// x < (a + 1) / (a + b + 2).
double BetaFraction(double a, double b, double x) {
  const double qab = a + b, qap = a + 1, qam = a - 1;
  double c = 1, d = 1 - qab * x / qap;
  if (std::abs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= kMaxTerms; ++m) {
    const double m2 = 2.0 * m;
    // The even step of the fraction...
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1 + aa * d;
    if (std::abs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::abs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    // ...and the odd one.
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1 + aa * d;
    if (std::abs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::abs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double step = d * c;
    h *= step;
    if (std::abs(step - 1) < kEpsilon) break;
  }
  return h;
}

// ln Gamma(z) - ((z - 1/2) ln z - z + ln(2 pi) / 2), the remainder of Stirling's formula:
// its series from z = 10 on (the next term is below 1e-16 there).
double StirlingRemainder(double z) {
  if (z >= 10) {
    const double r = 1 / z, r2 = r * r;
    return r * (1.0 / 12 - r2 * (1.0 / 360 - r2 * (1.0 / 1260 - r2 / 1680)));
  }
  return std::lgamma(z) - ((z - 0.5) * std::log(z) - z + 0.5 * std::log(2 * std::numbers::pi));
}

// ln(x^a y^b / B(a, b)) with Stirling's formula written out, so that the large logarithms of
// the gamma functions cancel before they are taken: x (a + b) / a = 1 + (x b - y a) / a.
double LogFront(double a, double b, double x, double y) {
  const double shift = x * b - y * a;
  const double powers = shift >= 0 || -shift < a
                            ? a * std::log1p(shift / a) + b * std::log1p(-shift / b)
                            : a * std::log(x * (a + b) / a) + b * std::log(y * (a + b) / b);
  return powers + 0.5 * std::log(a * b / (a + b)) - 0.5 * std::log(2 * std::numbers::pi) -
         (StirlingRemainder(a) + StirlingRemainder(b) - StirlingRemainder(a + b));
}

// I_x(a, b) with y = 1 - x given as well, so that an x near 1 keeps the digits of 1 - x.
double IncompleteBeta(double a, double b, double x, double y) {
  if (x == 0) return 0;
  if (y == 0) return 1;
  const double front = std::exp(LogFront(a, b, x, y));
  if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
  // The other side, by I_x(a, b) = 1 - I_y(b, a).
  return 1 - front * BetaFraction(b, a, y) / b;
}

}  // namespace

double RegularizedIncompleteBeta(double a, double b, double x) {
  if (!(a > 0) || !(b > 0) || !(x >= 0) || !(x <= 1)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return IncompleteBeta(a, b, x, 1 - x);
}

double FDistributionTail(double d1, double d2, double f) {
  if (!(d1 > 0) || !(d2 > 0)) return std::numeric_limits<double>::quiet_NaN();
  if (!(f > 0)) return 1;
  if (std::isinf(f)) return 0;
  // P(F > f) = I_x(d2 / 2, d1 / 2), x = d2 / (d2 + d1 f), 1 - x written out.
  const double sum = d2 + d1 * f;
  return IncompleteBeta(0.5 * d2, 0.5 * d1, d2 / sum, d1 * f / sum);
}

}  // namespace delvorin
