// The two-site model at a time, written once for one time (Real = double) and for four
// times in vector lanes (Real = Double4): the same operations in the same order, so that
// every lane is bit for bit the scalar result. Branches become selects; the work of a
// branch that no lane takes is skipped.
//
// Each site's response rests on one exponential per time: e^(-k tau) during the injection,
// e^(-kd (t - te)) after it. During it the rise (1 - e^(-k tau)) / k = tau exp[x, 0] and
// the slope of the rise in k, tau^2 exp[x, x, 0], follow from that exponential by the
// recurrence of divided differences (x = -k tau), or by their series where |x| <= 1 and
// the recurrence would cancel.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "fit/exp_kernel.h"
#include "fit/safe_exp.h"
#include "fit/two_site_model.h"

namespace delvorin::two_site_kernel {

inline constexpr size_t kSeriesTerms = 18;  // |x| <= 1: the next term is below 1e-16

// The series coefficients of exp[x, 0] = sum_j x^j / (j + 1)! and of
// exp[x, x, 0] = sum_j (j + 1) x^j / (j + 2)!.
constexpr std::array<double, kSeriesTerms> SeriesCoefficients(bool twice) {
  std::array<double, kSeriesTerms> c{};
  for (size_t j = 0; j < kSeriesTerms; ++j) {
    double factorial = 1;
    for (size_t i = 2; i <= j + (twice ? 2 : 1); ++i) factorial *= static_cast<double>(i);
    c[j] = (twice ? static_cast<double>(j + 1) : 1.0) / factorial;
  }
  return c;
}
inline constexpr std::array<double, kSeriesTerms> kOneOne = SeriesCoefficients(false);
inline constexpr std::array<double, kSeriesTerms> kTwoOne = SeriesCoefficients(true);

// The lane operations the kernel needs, for one time and for four.
inline void Exp(double x, double& out) {
  out = SafeExp(x);
}
inline void Exp(const Double4& x, Double4& out) {
  SafeExpLanes(x, out);
}
inline bool Any(bool m) {
  return m;
}
// The lanes or-ed together, without a branch per lane.
template <typename Mask>
inline bool Any(const Mask& m) {
  auto any = m[0];
  for (size_t l = 1; l < sizeof(Mask) / sizeof(m[0]); ++l) any |= m[l];
  return any != 0;
}
// v in every lane. (Lanes go through out parameters: a wide vector returned by value would
// be passed differently by builds with and without AVX; `m ? a : b` selects lane by lane.)
inline void Splat(double v, double& out) {
  out = v;
}
inline void Splat(double v, Double4& out) {
  out = Double4{v, v, v, v};
}

// The series of exp[x, 0] into oneOne and, when `slope`, of exp[x, x, 0] into twoOne, each by
// Horner's rule. Unrolled, with the two chains side by side: each step waits for the one
// before it, and a loop would leave the processor idle between them.
template <typename Real>
inline void Horner(const Real& x, bool slope, Real& oneOne, Real& twoOne) {
  Splat(0, oneOne);
  Splat(0, twoOne);
  if (slope) {
#pragma GCC unroll 18
    for (size_t i = 0; i < kSeriesTerms; ++i) {
      oneOne = oneOne * x + kOneOne[kSeriesTerms - 1 - i];
      twoOne = twoOne * x + kTwoOne[kSeriesTerms - 1 - i];
    }
    return;
  }
#pragma GCC unroll 18
  for (size_t i = 0; i < kSeriesTerms; ++i) oneOne = oneOne * x + kOneOne[kSeriesTerms - 1 - i];
}

// exp[x, 0] and, when `slope`, exp[x, x, 0], from e = e^x, where `wanted` (the times in
// the injection; the others are left at 0).
template <typename Real, typename Mask>
inline void Differences(const Real& x, const Real& e, bool slope, const Mask& wanted, Real& oneOne,
                        Real& twoOne) {
  const auto small = x >= -1.0 && x <= 1.0;
  Splat(0, oneOne);
  Splat(0, twoOne);
  if (Any(wanted && small)) Horner(x, slope, oneOne, twoOne);
  if (Any(wanted && !small)) {
    const Real far = (e - 1.0) / x;
    oneOne = small ? oneOne : far;
    if (slope) twoOne = small ? twoOne : (e - far) / x;
  }
}

// One site's response at t into value, given whether t lies in the injection.
template <typename Real, typename Mask>
inline void SiteValue(const SiteTerms& s, const Real& tau, const Real& u, const Mask& inside,
                      Real& value) {
  if (!s.Binds) return Splat(0, value);
  const Real x = inside ? -s.K * tau : -s.Kd * u;
  Real e, oneOne, twoOne;
  Exp(x, e);
  Differences(x, e, false, inside, oneOne, twoOne);
  value = inside ? s.Q * (tau * oneOne) : s.Re * e;
}

// The model at t (0 up to and including ts) into value.
template <typename Real>
inline void Value(const TwoSiteTerms& m, const Real& t, Real& value) {
  const double ts = m.V.Start, te = m.V.Stop;
  if constexpr (std::is_same_v<Real, double>) {
    if (t <= ts) return Splat(0, value);
  }
  const auto inside = t <= te;
  const Real tau = t - ts, u = t - te;
  Real first, second, zero;
  SiteValue(m.Sites[0], tau, u, inside, first);
  SiteValue(m.Sites[1], tau, u, inside, second);
  const Real bound = first + second;
  Splat(0, zero);
  value = t <= ts ? zero : (inside ? m.V.Jump + bound : bound);
}

// One site's response into value and its derivatives by its ka, kd and Rmax into d[0..2],
// its parts of the derivatives by ts and te subtracted from / added to start and stop.
template <typename Real, typename Mask>
inline void SiteGradient(const SiteTerms& s, double c, const Real& tau, const Real& u,
                         const Mask& inside, Real& value, Real* d, Real& start, Real& stop) {
  Real zero;
  Splat(0, zero);
  if (!s.Binds) {
    value = d[0] = d[1] = d[2] = zero;
    return;
  }
  const Real x = inside ? -s.K * tau : -s.Kd * u;
  Real e, oneOne, twoOne;
  Exp(x, e);
  Differences(x, e, true, inside, oneOne, twoOne);
  // During the injection: a larger k lowers the rise by tau^2 exp[x, x, 0].
  const Real rise = tau * oneOne, slope = tau * tau * twoOne;
  value = inside ? s.Q * rise : s.Re * e;
  d[0] = inside ? c * s.Rmax * rise - s.Q * c * slope : s.ReKa * e;
  d[1] = inside ? -s.Q * slope : s.ReKd * e - u * value;
  d[2] = inside ? s.Ka * c * rise : s.ReRmax * e;
  start -= inside ? s.Q * e : s.ReTau * e;
  stop += inside ? zero : s.ReTau * e + s.Kd * value;
}

// The model at t and its derivatives by the slots (TwoSiteSlot).
template <typename Real>
inline void Gradient(const TwoSiteTerms& m, const Real& t, Real& value,
                     std::array<Real, kTwoSiteSlots>& d) {
  const double ts = m.V.Start, te = m.V.Stop, c = m.V.Conc;
  Real zero, one;
  Splat(0, zero);
  Splat(1, one);
  if constexpr (std::is_same_v<Real, double>) {
    if (t <= ts) {
      value = 0;
      d.fill(0);
      return;
    }
  }
  const auto inside = t <= te;
  const Real tau = t - ts, u = t - te;
  Real start = zero, stop = zero, first, second;
  SiteGradient(m.Sites[0], c, tau, u, inside, first, &d[TwoSiteKa], start, stop);
  SiteGradient(m.Sites[1], c, tau, u, inside, second, &d[TwoSiteKa2], start, stop);
  const Real bound = first + second;
  d[TwoSiteStart] = start;
  d[TwoSiteStop] = stop;
  value = inside ? m.V.Jump + bound : bound;
  d[TwoSiteJump] = inside ? one : zero;
  const auto before = t <= ts;
  value = before ? zero : value;
  for (Real& v : d) v = before ? zero : v;
}

}  // namespace delvorin::two_site_kernel
