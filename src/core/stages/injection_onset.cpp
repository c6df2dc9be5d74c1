#include "core/stages/injection_onset.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace delvorin {

namespace {

double At(std::span<const double> v, int i) {
  return v[static_cast<size_t>(i)];
}

}  // namespace

bool RiseMeetsZero(const CurvePoints& c, int p, double noise, double& t) {
  const int n = static_cast<int>(c.x.size());
  if (p < 0 || p + 1 >= n) return false;
  const double h1 = At(c.x, p + 1) - At(c.x, p);
  const double y0 = At(c.y, p);
  const double d1 = At(c.y, p + 1) - y0;
  if (h1 <= 0 || d1 == 0) return false;
  // The straight line through the first two points.
  double u = -y0 / d1;
  if (p + 2 < n) {
    const double h2 = At(c.x, p + 2) - At(c.x, p + 1);
    const double q = (At(c.y, p + 2) - At(c.y, p + 1)) / d1;
    // A rise that slows by the factor q per sample is y0 + d1 (1 - q^u) / (1 - q) at u
    // samples from p: it meets 0 where q^u = 1 + y0 (1 - q) / d1. The samples must be
    // evenly spaced for q to be a rate, and the bend larger than the noise, else the
    // straight line is the better guess.
    const bool even = std::abs(h2 - h1) <= 1e-6 * h1;
    const bool bends = std::abs(d1 * (1 - q)) > noise;
    const double arg = 1 + y0 * (1 - q) / d1;
    if (even && bends && q > 0 && q < 1 && arg > 0) u = std::log(arg) / std::log(q);
  }
  t = At(c.x, p) + u * h1;
  return std::isfinite(t);
}

Baseline BaselineBefore(const CurvePoints& c, int j) {
  constexpr int kPoints = 10;
  const int first = std::max(0, j - kPoints);
  const int m = j - first;
  Baseline b;
  if (m < 3) return b;
  // The least-squares line through the points, and the scatter of their successive
  // differences, which a slow drift does not inflate.
  double sx = 0, sy = 0, sxx = 0, sxy = 0, sd = 0, sdd = 0;
  for (int i = first; i < j; ++i) {
    const double x = At(c.x, i) - At(c.x, j), y = At(c.y, i);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
    if (i + 1 < j) {
      const double d = At(c.y, i + 1) - y;
      sd += d;
      sdd += d * d;
    }
  }
  const double det = m * sxx - sx * sx;
  if (det <= 0) return b;
  b.Slope = (m * sxy - sx * sy) / det;
  b.LevelAtJ = (sy - b.Slope * sx) / m;
  b.At = At(c.x, j);
  const int diffs = m - 1;
  const double var = std::max(0.0, (sdd - sd * sd / diffs) / (diffs - 1));
  // A difference of two points carries twice the variance of one.
  b.Noise = 3 * std::sqrt(var / 2);
  return b;
}

bool OnsetNearSegment(const CurvePoints& c, int j, double& t) {
  const int n = static_cast<int>(c.x.size());
  if (j < 0 || j + 1 >= n) return false;
  // The rise is read against the baseline before it, carried on under the rise.
  const Baseline b = BaselineBefore(c, j);
  std::vector<double> rise(c.y.begin(), c.y.end());
  for (int i = 0; i < n; ++i) rise[static_cast<size_t>(i)] -= b(At(c.x, i));
  const CurvePoints r{c.x, rise};
  const double step = std::abs(At(r.y, j + 1) - At(r.y, j));
  if (step <= b.Noise) return false;  // no step off the baseline
  // Noise-free data still carry rounding off the fitted baseline.
  const double z = std::max(b.Noise, 1e-9 * step);
  const double xj = At(c.x, j), next = At(c.x, j + 1);
  const double slack = 1e-9 * std::max(std::abs(xj), std::abs(next));
  double after = 0;
  const bool traced = RiseMeetsZero(r, j + 1, z, after);
  if (traced && after >= xj - slack && after <= next + slack) {
    t = after;
    return true;
  }
  if (std::abs(At(r.y, j)) > z) {
    // The rise began before point j.
    double from = 0;
    const double before = j > 0 ? At(c.x, j - 1) : -INFINITY;
    if (!RiseMeetsZero(r, j, z, from) || from < before - slack || from > xj + slack) return false;
    t = from;
    return true;
  }
  // Point j lies on the baseline. A rise that meets it less than a sample before point j
  // (bent by noise or by a second, slower component) started right after it.
  const double before = j > 0 ? At(c.x, j - 1) : xj - (next - xj);
  if (traced && after < xj && after >= before - slack) {
    t = xj;
    return true;
  }
  t = 0.5 * (xj + next);
  return true;
}

}  // namespace delvorin
