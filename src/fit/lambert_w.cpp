#include "fit/lambert_w.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "fit/exp_kernel.h"
#include "fit/lane_clones.h"
#include "fit/safe_exp.h"

namespace delvorin {
namespace {

constexpr double kBranchPoint = kLambertBranchPoint;
constexpr int kMaxHalleySteps = 20;
constexpr double kTolerance = kLambertTolerance;
// The logarithmic form's terms are rounded to 2^-53 relative each.
constexpr double kLogFormTolerance = 1e-15;

double Exponential(double w) {
  return SafeExp(w);
}
long double Exponential(long double w) {
  return std::exp(w);
}

// Below this |x|, W's series about 0 starts the iteration: its error, about 11 x^6, is
// under 2e-7 there, where the branch-point series is off by more than 0.1.
constexpr double kSeriesAboutZero = 0.05;

// Start value: the series about 0 for small |x| (the mass-transport model's arguments are
// mostly small), the logarithmic asymptote for x >= 1, otherwise the series about the
// branch point in p = sqrt(2 (e x + 1)).
template <typename Real>
Real StartValue(double x) {
  const Real xr = x;
  Real w;
  if (std::fabs(x) < kSeriesAboutZero) {
    // x - x^2 + 3/2 x^3 - 8/3 x^4 + 125/24 x^5
    return xr * (1 - xr * (1 - xr * (Real(3) / 2 - xr * (Real(8) / 3 - xr * Real(125) / 24))));
  }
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

using Mask4 = int64_t __attribute__((vector_size(32)));

bool AnyLane(const Mask4& m) {
  return (m[0] | m[1] | m[2] | m[3]) != 0;
}

// |v| of every lane. (Wide vectors go through out parameters: returned by value they would
// be passed differently by builds with and without AVX.)
void AbsLanes(const Double4& v, Double4& out) {
  const Bits4 magnitude = __builtin_bit_cast(Bits4, v) & 0x7fffffffffffffffULL;
  out = __builtin_bit_cast(Double4, magnitude);
}

// Halley<double> of the lanes in `active`, from the start values in w, for G groups of
// four lanes side by side (independent chains of operations that the processor overlaps):
// the same operations in the same order as the scalar iteration. On return `settled` holds
// the lanes that converged, with their results in w. With Newton, Newton's step
// f / (e^w (w + 1)) replaces Halley's, with the same stopping test: for start values close
// to W (a nearby argument's W moved along W's Taylor polynomial), where one step of either
// meets the test, it takes one division instead of two.
template <int G, bool Newton>
[[gnu::always_inline]] inline void HalleySteps(const double* x, double* w, const int64_t* active,
                                               int64_t* settled) {
  Double4 xv[G], wv[G];
  Mask4 running[G], done[G];
  for (int g = 0; g < G; ++g) {
    const int o = 4 * g;
    xv[g] = Double4{x[o], x[o + 1], x[o + 2], x[o + 3]};
    wv[g] = Double4{w[o], w[o + 1], w[o + 2], w[o + 3]};
    running[g] = Mask4{active[o], active[o + 1], active[o + 2], active[o + 3]};
    done[g] = Mask4{};
  }
  const Double4 one{1, 1, 1, 1}, two{2, 2, 2, 2};
  const Double4 tolerance{kTolerance, kTolerance, kTolerance, kTolerance};
  for (int i = 0; i < kMaxHalleySteps; ++i) {
    Mask4 any{};
    for (int g = 0; g < G; ++g) any |= running[g];
    if (!AnyLane(any)) break;
    for (int g = 0; g < G; ++g) {
      Double4 ew;
      SafeExpLanes(wv[g], ew);
      const Double4 f = wv[g] * ew - xv[g];
      const Mask4 exact = running[g] & (f == 0);
      done[g] |= exact;
      running[g] &= ~exact;
      const Double4 wPlus1 = wv[g] + one;
      Double4 delta;
      if constexpr (Newton) {
        delta = f / (ew * wPlus1);
      } else {
        delta = f / (ew * wPlus1 - (wv[g] + two) * f / (two * wPlus1));
      }
      const Double4 stepped = wv[g] - delta;
      wv[g] = running[g] != 0 ? stepped : wv[g];
      Double4 size, stepSize;
      AbsLanes(stepped, size);
      AbsLanes(delta, stepSize);
      const Mask4 small = running[g] & (stepSize < tolerance * (size + one));
      done[g] |= small;
      running[g] &= ~small;
    }
  }
  for (int g = 0; g < G; ++g) {
    for (int l = 0; l < 4; ++l) {
      w[4 * g + l] = wv[g][l];
      settled[4 * g + l] = done[g][l];
    }
  }
}

// Groups of four lanes, as many as the arguments fill.
DELVORIN_LANE_CLONES
void HalleyLanes(int groups, const double* x, double* w, const int64_t* active, int64_t* settled) {
  switch (groups) {
    case 1:
      return HalleySteps<1, false>(x, w, active, settled);
    case 2:
      return HalleySteps<2, false>(x, w, active, settled);
    case 3:
      return HalleySteps<3, false>(x, w, active, settled);
    default:
      return HalleySteps<4, false>(x, w, active, settled);
  }
}

DELVORIN_LANE_CLONES
void NewtonLanes(int groups, const double* x, double* w, const int64_t* active, int64_t* settled) {
  switch (groups) {
    case 1:
      return HalleySteps<1, true>(x, w, active, settled);
    case 2:
      return HalleySteps<2, true>(x, w, active, settled);
    case 3:
      return HalleySteps<3, true>(x, w, active, settled);
    default:
      return HalleySteps<4, true>(x, w, active, settled);
  }
}

}  // namespace

void LambertWRefine16(const double* x, double* w, const int64_t* active, int64_t* settled) {
  NewtonLanes(4, x, w, active, settled);
}

void LambertWMany(const double* x, double* w, int n, bool& failed, const double* starts) {
  constexpr int kChunk = 16;
  for (int from = 0; from < n; from += kChunk) {
    const int count = std::min(kChunk, n - from);
    double xs[kChunk] = {}, start[kChunk] = {};
    // The lanes from the usual start values, those from given ones.
    int64_t cold[kChunk] = {}, warm[kChunk] = {}, settledCold[kChunk] = {},
            settledWarm[kChunk] = {};
    bool anyCold = false, anyWarm = false;
    for (int l = 0; l < count; ++l) {
      xs[l] = x[from + l];
      w[from + l] = 0;
      if (!(xs[l] >= kBranchPoint)) {
        failed = true;
      } else if (xs[l] != 0) {
        const double given = starts != nullptr ? starts[from + l] : 0;
        if (starts != nullptr && std::isfinite(given)) {
          start[l] = given;
          warm[l] = -1;
          anyWarm = true;
        } else {
          start[l] = StartValue<double>(xs[l]);
          cold[l] = -1;
          anyCold = true;
        }
      }
    }
    // Each pass leaves the lanes it does not iterate as they are.
    const int groups = (count + 3) / 4;
    if (anyCold) HalleyLanes(groups, xs, start, cold, settledCold);
    if (anyWarm) NewtonLanes(groups, xs, start, warm, settledWarm);
    for (int l = 0; l < count; ++l) {
      if (cold[l] == 0 && warm[l] == 0) continue;
      if (settledCold[l] != 0 || settledWarm[l] != 0) {
        w[from + l] = start[l];
        continue;
      }
      long double wExtended = 0;
      if (Halley<long double>(xs[l], wExtended)) {
        w[from + l] = static_cast<double>(wExtended);
      } else {
        failed = true;
      }
    }
  }
}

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
