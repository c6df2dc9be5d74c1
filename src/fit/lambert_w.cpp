#include "fit/lambert_w.h"

#include <cmath>
#include <numbers>

#include "fit/safe_exp.h"

namespace delvorin {
namespace {

// -1/e rounded to double; the branch point of W.
constexpr double kBranchPoint = -0.36787944117144233;
constexpr int kMaxHalleySteps = 20;
constexpr double kTolerance = 4e-16;
// The logarithmic form's terms are rounded to 2^-53 relative each.
constexpr double kLogFormTolerance = 1e-15;

double Exponential(double w) {
  return SafeExp(w);
}
long double Exponential(long double w) {
  return std::exp(w);
}

// Start value: the logarithmic asymptote for x >= 1, otherwise the series about the branch
// point in p = sqrt(2 (e x + 1)).
template <typename Real>
Real StartValue(double x) {
  const Real xr = x;
  Real w;
  if (x >= 1) {
    w = std::log(xr);
  } else {
    Real q = 2 * (std::numbers::e_v<Real> * xr + 1);
    if (q < 0) q = 0;  // x sits on -1/e and the product rounded past it
    const Real p = std::sqrt(q);
    w = p - 1 - p * p / 3 + Real(11) / 72 * p * p * p;
  }
  if (x > 3) w -= std::log(w);
  return w;
}

// Halley's iteration for w e^w - x = 0 (cubic convergence). True when the step fell below
// the tolerance within the allowed number of steps.
template <typename Real>
bool Halley(double x, Real& w) {
  const Real xr = x;
  w = StartValue<Real>(x);
  for (int i = 0; i < kMaxHalleySteps; ++i) {
    const Real ew = Exponential(w);
    const Real f = w * ew - xr;
    if (f == 0) return true;
    const Real wPlus1 = w + 1;
    // At w = -1 (x on the branch point) the correction term is infinite and the step 0.
    const Real delta = f / (ew * wPlus1 - (w + 2) * f / (2 * wPlus1));
    w -= delta;
    if (std::fabs(delta) < Real(kTolerance) * (std::fabs(w) + 1)) return true;
  }
  return false;
}

}  // namespace

double LambertW(double x, bool& failed) {
  if (!(x >= kBranchPoint)) {  // also NaN
    failed = true;
    return 0;
  }
  if (x == 0) return 0;
  double w = 0;
  if (Halley<double>(x, w)) return w;
  long double wExtended = 0;
  if (Halley<long double>(x, wExtended)) return static_cast<double>(wExtended);
  failed = true;
  return 0;
}

double LambertWShortfall(double a, double s, bool& failed) {
  const double u = std::log(a) + a - s;
  if (!std::isfinite(u) || !std::isfinite(s) || !(a > 0)) {
    failed = true;
    return 0;
  }
  // g(d) = d - s - ln(1 - d / a), g'(d) = 1 + 1 / (a - d).
  double d = a - (u - std::log(u));
  for (int i = 0; i < kMaxHalleySteps; ++i) {
    const double delta = (d - s - std::log1p(-d / a)) / (1 + 1 / (a - d));
    d -= delta;
    if (std::fabs(delta) <= kLogFormTolerance * std::fabs(d)) return d;
  }
  failed = true;
  return 0;
}

}  // namespace delvorin
