#include "core/curve_interpolation.h"

#include <algorithm>
#include <cmath>

#include "core/curve_store.h"

namespace delvorin {

namespace {

// Segments walked one by one before a jump is searched by halving.
constexpr int kShortWalk = 8;

}  // namespace

int PredictedSegment(double first, double t, double interval, int n) {
  int i = 0;
  if (interval != 0.0) {
    const double guess = std::trunc((t - first) / interval);
    // Compared as a double first: a tiny interval may give a guess beyond any int.
    i = guess >= n - 1 ? n - 1 : (guess > 0 ? static_cast<int>(guess) : 0);
  }
  return std::min(i, n - 2);
}

CurveInterpolator::CurveInterpolator(const CurveStore& store, int k, int c)
    : store_(store), k_(k), c_(c) {
  const StageBuffer& s = store.Slot(k);
  if (c < 0 || c >= s.CurveCount) return;
  n_ = s.PointCount[static_cast<size_t>(c)];
  if (n_ < 1) return;
  x_ = s.X(c).first(static_cast<size_t>(n_));
  y_ = s.Y(c).first(static_cast<size_t>(n_));
  const int raw = s.RawCurve[static_cast<size_t>(c)];
  const auto& intervals = store.Info().SampleInterval;
  if (raw >= 0 && static_cast<size_t>(raw) < intervals.size())
    interval_ = intervals[static_cast<size_t>(raw)];
  bool rising = true;
  for (size_t j = 1; j < x_.size(); ++j) rising &= x_[j - 1] < x_[j];
  rising_ = rising;
}

int CurveInterpolator::Locate(double t) {
  const double* x = x_.data();
  int u = segment_;
  if (t >= x[u]) {
    const int ahead = std::min(u + kShortWalk, n_ - 1);
    if (t < x[ahead]) {
      while (t >= x[u + 1]) ++u;
    } else {
      // x[ahead] <= t < x[n - 1]: the last sample at or before t lies in ahead .. n - 2.
      u = static_cast<int>(std::upper_bound(x + ahead, x + n_ - 1, t) - x) - 1;
    }
  } else {
    const int behind = std::max(u - kShortWalk, 0);
    if (t >= x[behind]) {
      while (t < x[u]) --u;
    } else {
      // x[0] < t < x[behind]: the last sample at or before t lies in 0 .. behind - 1.
      u = static_cast<int>(std::upper_bound(x, x + behind, t) - x) - 1;
    }
  }
  segment_ = u;
  return u;
}

double CurveInterpolator::At(double t) {
  if (n_ < 1) return 0.0;
  if (!rising_) return store_.InterpolateAt(k_, c_, t);
  const auto last = static_cast<size_t>(n_ - 1);
  if (t <= x_[0]) return y_[0];
  if (t >= x_[last]) return y_[last];
  if (n_ < 2 || std::isnan(t)) return store_.InterpolateAt(k_, c_, t);
  int u = Locate(t);
  // On sample u the walk stops on the segment before it when it starts below u.
  if (u > 0 && x_[static_cast<size_t>(u)] == t && PredictedSegment(x_[0], t, interval_, n_) < u)
    --u;
  return SegmentValue(x_, y_, u, t);
}

}  // namespace delvorin
