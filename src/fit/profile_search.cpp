#include "fit/profile_search.h"

#include <algorithm>
#include <cmath>

namespace delvorin {

double StudentT975(double freedom) {
  // Cornish-Fisher expansion about the normal quantile (Abramowitz and Stegun 26.7.5);
  // better than 1e-4 relative from 10 degrees of freedom on.
  constexpr double z = 1.959963984540054;
  if (!(freedom > 0)) return z;
  // Below 10 degrees of freedom the expansion drifts: the table's values, at the whole
  // number of degrees below (the wider interval).
  constexpr double kSmall[] = {12.7062, 4.3027, 3.1824, 2.7764, 2.5706,
                               2.4469,  2.3646, 2.3060, 2.2622};
  if (freedom < 10) return kSmall[static_cast<int>(std::max(1.0, std::floor(freedom))) - 1];
  const double z2 = z * z;
  const double g1 = (z2 + 1) * z / 4;
  const double g2 = ((5 * z2 + 16) * z2 + 3) * z / 96;
  const double g3 = (((3 * z2 + 19) * z2 + 17) * z2 - 15) * z / 384;
  const double g4 = ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) * z / 92160;
  const double v = freedom;
  return z + g1 / v + g2 / (v * v) + g3 / (v * v * v) + g4 / (v * v * v * v);
}

namespace {

// Regula falsi with the Illinois modification on g = profile - threshold over [a, b],
// g(a) < 0 <= g(b).
ProfileEnd Refine(const ProfileFunction& profile, double estimate, double a, double ga, double b,
                  double gb, double threshold, double tolerance) {
  ProfileEnd end{b, true, false};
  int side = 0;
  for (int i = 0; i < 60; ++i) {
    if (std::fabs(b - a) <= tolerance * std::fabs(b - estimate)) break;
    double x = (a * gb - b * ga) / (gb - ga);
    if (!(x > std::min(a, b) && x < std::max(a, b))) x = 0.5 * (a + b);
    const double g = profile(x) - threshold;
    if (std::isnan(g)) return {b, true, true};
    if (g >= 0) {
      b = x;
      gb = g;
      if (side == 1) ga *= 0.5;
      side = 1;
    } else {
      a = x;
      ga = g;
      if (side == -1) gb *= 0.5;
      side = -1;
    }
  }
  // The end lies in [a, b]: the secant through them is closest.
  end.Value = gb - ga != 0 ? (a * gb - b * ga) / (gb - ga) : b;
  if (!(end.Value >= std::min(a, b) && end.Value <= std::max(a, b))) end.Value = b;
  return end;
}

}  // namespace

ProfileEnd SearchProfileEnd(const ProfileFunction& profile, double estimate, int direction,
                            double step, double threshold, double bound, double tolerance,
                            int maxSteps) {
  double previous = estimate;
  double gPrevious = -threshold;
  step = std::fabs(step);
  if (!(step > 0)) step = std::max(std::fabs(estimate) * 0.1, 1e-12);
  for (int i = 0; i < maxSteps; ++i) {
    double x = previous + direction * step;
    const bool atBound = direction > 0 ? x >= bound : x <= bound;
    if (atBound) x = bound;
    const double value = profile(x);
    if (std::isnan(value)) return {previous, false, true};
    const double g = value - threshold;
    if (g >= 0) return Refine(profile, estimate, previous, gPrevious, x, g, threshold, tolerance);
    if (atBound || x == previous) return {bound, false, false};
    // A quadratic profile reaches the threshold at sqrt(threshold / value) times the
    // distance so far: aim a little beyond that, but within five times the distance.
    const double distance = std::fabs(x - estimate);
    step = value > 0 ? std::clamp(distance * (std::sqrt(threshold / value) * 1.05 - 1),
                                  0.1 * distance, 4 * distance)
                     : 2 * step;
    previous = x;
    gPrevious = g;
  }
  return {previous, false, false};
}

}  // namespace delvorin
