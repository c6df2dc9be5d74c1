#include "core/injection_times.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/analysis.h"
#include "core/curve_store.h"

namespace delvorin {

namespace {

double Median(std::vector<double> values) {
  const size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
  return values[mid];
}

// The index of the largest absolute step y[i+1] - y[i] among the segments that lie at
// least `apart` from time `away` (every segment when away is NaN); -1 when there is none.
ptrdiff_t LargestStep(std::span<const double> x, std::span<const double> y, double away,
                      double apart) {
  ptrdiff_t best = -1;
  double size = 0;
  for (size_t i = 0; i + 1 < x.size(); ++i) {
    if (!std::isnan(away) && std::fabs(x[i] - away) < apart) continue;
    const double step = std::fabs(y[i + 1] - y[i]);
    if (std::isfinite(step) && step > size) {
      size = step;
      best = static_cast<ptrdiff_t>(i);
    }
  }
  return best;
}

// Only a step well above the curve's own sample-to-sample changes marks an injection: a
// smooth drift or plain noise has no injection to find. The step at segment i stands out
// when it is more than five times the curve's typical step, the median absolute difference
// of neighbours (of the finite ones, the upper middle of an even count; none: 0). The median
// itself is not needed: since 5 d grows with d, the step exceeds five times the median
// exactly when it exceeds five times each of the smallest half and one more of the
// differences, i.e. when that many of them pass, which one count finds without sorting.
bool StandsOut(std::span<const double> y, ptrdiff_t i) {
  const auto k = static_cast<size_t>(i);
  const double step = std::fabs(y[k + 1] - y[k]);
  size_t finite = 0;
  size_t passed = 0;
  for (size_t j = 0; j + 1 < y.size(); ++j) {
    const double d = std::fabs(y[j + 1] - y[j]);
    if (!std::isfinite(d)) continue;
    ++finite;
    passed += step > 5 * d ? 1 : 0;
  }
  if (finite == 0) return step > 0;
  return passed >= finite / 2 + 1;
}

}  // namespace

RunInjection FindInjectionInData(const StageBuffer& raw) {
  std::vector<double> starts, ends;
  for (int c = 0; c < raw.CurveCount && raw.Allocated(); ++c) {
    const auto n = static_cast<size_t>(raw.PointCount[static_cast<size_t>(c)]);
    if (n < 4) continue;
    const auto x = raw.X(c).first(n);
    const auto y = raw.Y(c).first(n);
    const double apart = (x[n - 1] - x[0]) / 50;
    if (!(apart > 0)) continue;
    const ptrdiff_t first = LargestStep(x, y, std::nan(""), apart);
    if (first < 0 || !StandsOut(y, first)) continue;
    const double t1 = x[static_cast<size_t>(first)];
    const ptrdiff_t second = LargestStep(x, y, t1, apart);
    if (second < 0 || !StandsOut(y, second)) continue;
    const double t2 = x[static_cast<size_t>(second)];
    starts.push_back(std::min(t1, t2));
    ends.push_back(std::max(t1, t2));
  }
  RunInjection found;
  if (starts.empty()) return found;
  found.Start = Median(starts);
  found.End = Median(ends);
  found.Known = found.End > found.Start;
  return found;
}

std::optional<InjectionSpan> InjectionOnInput(const Analysis& a, int k) {
  const RunInjection& injection = a.Injection;
  if (!injection.Known) return std::nullopt;
  // The stages after the Align page read aligned curves, their injection starting at time 0,
  // whenever the Align stage has made its slot.
  const bool aligned = k > StageAlign && a.Store.Slot(StageAlign).Allocated();
  const double shift = aligned ? injection.Start : 0.0;
  return InjectionSpan{injection.Start - shift, injection.End - shift};
}

std::optional<TimeWindow> InjectionWindow(const Analysis& a, int k, double first, double last) {
  const std::optional<InjectionSpan> span = InjectionOnInput(a, k);
  if (!span) return std::nullopt;
  const double s = span->start;
  const double e = span->end;
  const double d = e - s;
  // A minute of baseline at most, ending a little before the injection.
  const double baselineStart = std::max(first, s - 60);
  TimeWindow w{0, 0, 0};
  switch (k) {
    case StageZero:
      w = {baselineStart, s - std::min(5.0, (s - first) / 4), 0};
      break;
    case StageCrop:
      w = {baselineStart, last, 0};
      break;
    case StageAlign: {
      const double half = std::clamp(d / 10, 5.0, 30.0);
      w = {std::max(first, s - half), std::min(last, s + half), 0};
      break;
    }
    case StageSolvent:
      w = {s + d / 3, s + 2 * d / 3, e};
      break;
    case StageBound:
      w = {s + 0.8 * d, s + 0.95 * d, 0};
      break;
    default:
      return std::nullopt;
  }
  const bool inside =
      w.a >= first && w.b <= last && w.a < w.b && (k != StageSolvent || (w.c > w.b && w.c <= last));
  if (!inside) return std::nullopt;
  return w;
}

}  // namespace delvorin
