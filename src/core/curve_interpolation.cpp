#include "core/curve_interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/curve_store.h"
#include "fit/lane_clones.h"

namespace delvorin {

namespace {

// Segments walked one by one before a jump is searched by halving.
constexpr int kShortWalk = 8;

using ValueLanes = double __attribute__((vector_size(32)));
using MaskLanes = int64_t __attribute__((vector_size(32)));
using ByteLanes = uint8_t __attribute__((vector_size(4)));

// (Filled through a reference: a vector return value would take another calling
// convention in the build without vector registers.)
void LoadLanes(const double* p, ValueLanes& v) {
  std::memcpy(&v, p, sizeof v);
}

// A curve whose times rise strictly, as Values reads it: below[u] tells whether a time on
// sample u takes segment u - 1 (CurveInterpolator::FromBelow).
struct RisingCurve {
  const double* x;
  const double* y;
  const uint8_t* below;
  int n;
};

// Lanes of x[u - 2], x[u - 1], x[u], x[u + 1] and x[u + 2] for four consecutive u: the
// samples around each time's expected segment. (Loaded one by one: a loop over an array of
// lanes would go through memory.)
struct NearbyLanes {
  ValueLanes before, first, middle, last, after;
};

void LoadNearby(const double* x, NearbyLanes& lanes) {
  LoadLanes(x - 2, lanes.before);
  LoadLanes(x - 1, lanes.first);
  LoadLanes(x, lanes.middle);
  LoadLanes(x + 1, lanes.last);
  LoadLanes(x + 2, lanes.after);
}

// The values of times t[0], t[1], ... as long as each four of them lie on the four segments
// after the last one found (segment), give or take one: curves sampled alike walk the
// reference that way, a time that falls on a sample landing on either side of it as it
// rounds. Each value is SegmentValue's, with the same operations in the same order, four in
// one instruction. Returns how many times it took (a multiple of four) and leaves segment
// on the last one's segment.
DELVORIN_LANE_CLONES
size_t ValuesInStep(const RisingCurve& curve, const double* t, size_t count, int& segment,
                    double* out) {
  size_t j = 0;
  // Lane k expects segment u + k; samples u - 2 .. u + 6 must exist.
  int u = segment + 1;
  const int lastFirst = curve.n - 7;
  for (; j + 4 <= count && u >= 2 && u <= lastFirst; j += 4) {
    ValueLanes time;
    LoadLanes(t + j, time);
    NearbyLanes x;
    LoadNearby(curve.x + u, x);
    const MaskLanes inside = (time >= x.first) & (time < x.after);
    if (!(inside[0] & inside[1] & inside[2] & inside[3])) break;
    // The segment holding each time: u + k - 1, u + k or u + k + 1.
    const MaskLanes past = time >= x.middle, beyond = time >= x.last;
    NearbyLanes y;
    LoadNearby(curve.y + u, y);
    ByteLanes sideFirst, sideMiddle, sideLast;
    std::memcpy(&sideFirst, curve.below + u - 1, sizeof sideFirst);
    std::memcpy(&sideMiddle, curve.below + u, sizeof sideMiddle);
    std::memcpy(&sideLast, curve.below + u + 1, sizeof sideLast);
    const MaskLanes side = beyond ? __builtin_convertvector(sideLast, MaskLanes)
                                  : (past ? __builtin_convertvector(sideMiddle, MaskLanes)
                                          : __builtin_convertvector(sideFirst, MaskLanes));
    const ValueLanes start = beyond ? x.last : (past ? x.middle : x.first);
    const ValueLanes end = beyond ? x.after : (past ? x.last : x.middle);
    const ValueLanes before = beyond ? x.middle : (past ? x.first : x.before);
    const ValueLanes yStart = beyond ? y.last : (past ? y.middle : y.first);
    const ValueLanes yEnd = beyond ? y.after : (past ? y.last : y.middle);
    const ValueLanes yBefore = beyond ? y.middle : (past ? y.first : y.before);
    // A time on its segment's first sample takes the segment before where the side says so.
    const MaskLanes back = (time == start) & (side != MaskLanes{});
    const ValueLanes x0 = back ? before : start, x1 = back ? start : end;
    const ValueLanes y0 = back ? yBefore : yStart, y1 = back ? yStart : yEnd;
    const ValueLanes v = y0 + (y1 - y0) * (time - x0) / (x1 - x0);
    std::memcpy(out + j, &v, sizeof v);
    // The next four expect the segments after the last one's (masks are -1 where set).
    segment = u + 2 - static_cast<int>(past[3]) - static_cast<int>(beyond[3]);
    u = segment + 1;
  }
  return j;
}

// below[u] = whether the quotient (x[u] - x[0]) / interval that PredictedSegment truncates
// stays below u (or is not a number), for u in 1 .. n - 1, four samples in one instruction.
DELVORIN_LANE_CLONES
void QuotientsBelowIndex(const double* x, size_t n, double interval, uint8_t* below) {
  const double first = x[0];
  size_t u = 1;
  const ValueLanes step{4.0, 4.0, 4.0, 4.0};
  ValueLanes index{1.0, 2.0, 3.0, 4.0};
  for (; u + 4 <= n; u += 4) {
    ValueLanes time;
    LoadLanes(x + u, time);
    // -1 where the quotient reaches the index: 1 below, 0 there.
    const MaskLanes reached = (time - first) / interval >= index;
    const ByteLanes bytes = __builtin_convertvector(reached + 1, ByteLanes);
    std::memcpy(below + u, &bytes, sizeof bytes);
    index += step;
  }
  for (; u < n; ++u) below[u] = !((x[u] - first) / interval >= static_cast<double>(u));
}

// Whether every time of x[0 .. n) is above the one before it.
DELVORIN_LANE_CLONES
bool TimesRise(const double* x, size_t n) {
  size_t j = 1;
  MaskLanes rising = ~MaskLanes{};
  for (; j + 4 <= n; j += 4) {
    ValueLanes before, time;
    LoadLanes(x + j - 1, before);
    LoadLanes(x + j, time);
    rising &= before < time;
  }
  bool all = (rising[0] & rising[1] & rising[2] & rising[3]) != 0;
  for (; j < n; ++j) all &= x[j - 1] < x[j];
  return all;
}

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
  rising_ = TimesRise(x_.data(), x_.size());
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

bool CurveInterpolator::FromBelow(int u) const {
  // PredictedSegment's index lies below u exactly when the quotient it truncates does not
  // reach u (a quotient that is not a number predicts 0); no interval predicts 0.
  const double first = x_[0];
  return interval_ == 0.0 || !((x_[static_cast<size_t>(u)] - first) / interval_ >= u);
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
  if (u > 0 && x_[static_cast<size_t>(u)] == t && FromBelow(u)) --u;
  return SegmentValue(x_, y_, u, t);
}

double CurveInterpolator::RisingValue(double t) {
  const double* x = x_.data();
  if (!(t > x[0] && t < x[n_ - 1])) return At(t);
  // Mostly the same segment or the next one (curves sampled alike).
  int u = segment_;
  if (t >= x[u] && t < x[u + 1]) {
  } else if (t >= x[u + 1] && t < x[u + 2]) {
    segment_ = ++u;
  } else {
    u = Locate(t);
  }
  u -= static_cast<int>(x[u] == t) & fromBelow_[static_cast<size_t>(u)];
  return SegmentValue(x_, y_, u, t);
}

void CurveInterpolator::Values(std::span<const double> t, std::span<double> out) {
  const size_t count = std::min(t.size(), out.size());
  if (n_ < 2 || !rising_) {
    for (size_t j = 0; j < count; ++j) out[j] = At(t[j]);
    return;
  }
  if (fromBelow_.empty()) {
    fromBelow_.assign(static_cast<size_t>(n_), 1);
    fromBelow_[0] = 0;
    if (interval_ != 0.0) QuotientsBelowIndex(x_.data(), x_.size(), interval_, fromBelow_.data());
  }
  const RisingCurve curve{x_.data(), y_.data(), fromBelow_.data(), n_};
  size_t j = 0;
  while (j < count) {
    j += ValuesInStep(curve, t.data() + j, count - j, segment_, out.data() + j);
    // Four times out of step (or the last few) one by one.
    for (const size_t end = std::min(count, j + 4); j < end; ++j) out[j] = RisingValue(t[j]);
  }
}

}  // namespace delvorin
