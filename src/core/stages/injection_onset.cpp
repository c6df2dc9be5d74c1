#include "core/stages/injection_onset.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace delvorin {

namespace {

double At(std::span<const double> v, int i) {
  return v[static_cast<size_t>(i)];
}

double Sq(double v) {
  return v * v;
}

// A rise that slows by more than two thirds from one sample to the next is not traced
// along its bend: a short linear bulk ramp that ends between two samples bends it so, and
// its start is better told by the straight line. The bulk step that approaches its height
// with a time constant of a sample or more slows by less.
constexpr double kMinRatio = 0.3;

// A step onto the first risen point larger than this many times the rise after it is a
// jump (a bulk step completed within a sample, slow binding after it) that the rise does
// not place; a linear bulk ramp of one and a half samples or more stays below 3.5.
constexpr double kJumpRatio = 5;

// The first point of the rise through points j and j+1 (`sign` -1 for a fall): points
// before j+1 belong to it while each lies off the baseline of the points before it, by
// more than their noise and a tenth of the step, and the rise goes on from it.
int FootOfRise(const CurvePoints& c, int j, double sign, double step) {
  int k = j + 1;
  while (k - 1 > 0) {
    const Baseline b = BaselineBefore(c, k - 1);
    if (!b.Fitted) break;
    const double off = sign * (At(c.y, k - 1) - b(At(c.x, k - 1)));
    const double on = sign * (At(c.y, k) - At(c.y, k - 1));
    if (off <= std::max(b.Noise, 0.1 * step) || on <= b.Noise) break;
    --k;
  }
  return k;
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
    const double d2 = At(c.y, p + 2) - At(c.y, p + 1);
    const double q = d2 / d1;
    const bool even = std::abs(h2 - h1) <= 1e-6 * h1;
    const bool bends = std::abs(d1 * (1 - q)) > noise;
    bool goesOn = q > kMinRatio;
    if (p + 3 < n) {
      const double h3 = At(c.x, p + 3) - At(c.x, p + 2);
      const double d3 = At(c.y, p + 3) - At(c.y, p + 2);
      // d3 - q d2 carries the noise of the four points, weighted by its derivatives.
      const double spread = std::sqrt(Sq(q * q) + Sq(q * q + 2 * q) + Sq(1 + 2 * q) + 1);
      goesOn = goesOn && std::abs(h3 - h1) <= 1e-6 * h1 && std::abs(d3 - q * d2) <= noise * spread;
    }
    const double arg = 1 + y0 * (1 - q) / d1;
    if (even && bends && goesOn && q < 1 && arg > 0) u = std::log(arg) / std::log(q);
  }
  t = At(c.x, p) + u * h1;
  return std::isfinite(t);
}

Baseline BaselineBefore(const CurvePoints& c, int j) {
  constexpr int kPoints = 20;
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
  b.Fitted = true;
  const int diffs = m - 1;
  const double var = std::max(0.0, (sdd - sd * sd / diffs) / (diffs - 1));
  // A difference of two points carries twice the variance of one.
  b.Noise = 3 * std::sqrt(var / 2);
  return b;
}

bool OnsetNearSegment(const CurvePoints& c, int j, double& t) {
  const int n = static_cast<int>(c.x.size());
  if (j < 0 || j + 1 >= n) return false;
  const Baseline around = BaselineBefore(c, j);
  const double step = At(c.y, j + 1) - around(At(c.x, j + 1)) - At(c.y, j) + around(At(c.x, j));
  if (std::abs(step) <= around.Noise) return false;  // no step off the baseline
  const double sign = step < 0 ? -1 : 1;
  const int k = FootOfRise(c, j, sign, std::abs(step));
  // The rise is read against the baseline before it, carried on under the rise.
  const Baseline b = BaselineBefore(c, k);
  if (!b.Fitted) return false;
  std::vector<double> rise(c.y.begin(), c.y.end());
  for (int i = 0; i < n; ++i) {
    auto& v = rise[static_cast<size_t>(i)];
    v = sign * (v - b(At(c.x, i)));
  }
  const CurvePoints r{c.x, rise};
  // Noise-free data still carry rounding off the fitted baseline.
  const double z = std::max(b.Noise, 1e-9 * std::abs(step));
  const double xk = At(c.x, k), prev = At(c.x, k - 1);
  const double slack = 1e-9 * std::max(std::abs(xk), std::abs(prev));
  double from = 0;
  const bool traced = RiseMeetsZero(r, k, z, from);
  if (traced && from >= prev - slack && from <= xk + slack) {
    t = std::clamp(from, prev, xk);
    return true;
  }
  // Traced back past the last baseline point, the rise had begun before it, too little to
  // tell from the noise, or was steeper than the points after it show (a short bulk ramp
  // ending between them): the rise through that point places it. A step onto point k
  // many times the rise after it is a jump instead.
  const double before = k > 1 ? At(c.x, k - 2) : prev - (xk - prev);
  const double after = k + 1 < n ? At(r.y, k + 1) - At(r.y, k) : 0;
  const bool jump =
      std::abs(after) <= std::sqrt(2.0) * z || At(r.y, k) - At(r.y, k - 1) > kJumpRatio * after;
  if (traced && !jump && from < prev && RiseMeetsZero(r, k - 1, z, from)) {
    t = std::clamp(from, before, xk);
    return true;
  }
  // A step that the rise after it does not explain (flat within the noise, or too slow to
  // reach back to it) is a jump that could have happened anywhere in its sample interval:
  // its middle is right on average.
  t = 0.5 * (prev + xk);
  return true;
}

}  // namespace delvorin
