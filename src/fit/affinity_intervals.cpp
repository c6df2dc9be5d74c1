/*
 * Computes inflated sds and profile-likelihood intervals for a converged affinity fit. Chi-square
 * is taken over all responses and over the window means at the fitted multipliers, and their ratio
 * of variances gives the inflation c. For each fitted slot, a copy of the slots has that slot
 * fixed at trial values while a fresh AffinityFitter refits the rest. SearchProfileEnd receives
 * the resulting chi-square rise and searches down towards 0 and up towards a bound.
 */
#include "fit/affinity_intervals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fit/profile_search.h"

namespace delvorin {
namespace {

// Chi-square over the individual responses, and its part between the window means.
void ChiSquares(std::span<const AffinityResponse> data, const AffinitySlots& slots, double& all,
                double& between) {
  all = 0;
  between = 0;
  for (const AffinityResponse& r : data) {
    const double g = AffinityModel(slots, slots.Multiplier, r.Analyte, r.Concentration);
    // The sum of (y - g)^2 over the window's responses, expanded so that only their count, sum and
    // sum of squares are needed.
    all += r.SumSquares - 2 * g * r.Sum + r.Count * g * g;
    // A window without responses adds nothing to the between-window part and is not divided by.
    if (r.Count > 0) {
      const double mean = r.Sum / r.Count;
      between += r.Count * (mean - g) * (mean - g);
    }
  }
}

bool IsKdSlot(int i) {
  // KD slots are 4g - 2 and 4g, so 2, 4, 6, 8, ... have remainder 2 or 0.
  return i >= 2 && (i % 4 == 2 || i % 4 == 0);
}

}  // namespace

AffinityUncertainty ComputeAffinityUncertainty(std::span<const AffinityResponse> data,
                                               const AffinitySlots& slots,
                                               const AffinityFitResult& result) {
  const auto size = static_cast<size_t>(slots.Size());
  AffinityUncertainty out;
  out.Sd.assign(size, 0);
  out.SdAsymptotic.assign(size, 0);
  out.Ci.assign(size, ParameterInterval{});
  if (!result.Converged) return out;
  std::vector<int> fitted;
  for (int i = 1; i < slots.Size(); ++i)
    if (slots.Fitted[static_cast<size_t>(i)]) fitted.push_back(i);
  const auto p = static_cast<double>(fitted.size());
  double chiMin = 0, between = 0;
  ChiSquares(data, slots, chiMin, between);
  double responses = 0;
  for (const AffinityResponse& r : data) responses += r.Count;
  const double windows = static_cast<double>(data.size());
  // Without more responses and more windows than fitted slots, every variance below would divide
  // by zero or less, so all stay 0 and not Computed.
  if (!(responses > p) || !(windows > p)) return out;
  const double variance = chiMin / (responses - p);
  const double windowVariance = between / (windows - p);
  // For example, variance 0.5 and window variance 2 give c = 4, doubling the sds. A zero variance
  // leaves c at 1.
  const double c = variance > 0 ? std::max(1.0, windowVariance / variance) : 1.0;
  // The degrees of freedom follow the variance that sets the scale: the windows when inflated, the
  // responses otherwise. The squared 97.5 % t equals F(1, df; 0.95).
  const double t = StudentT975(c > 1 ? windows - p : responses - p);
  const double threshold = c * variance * t * t;
  for (int i : fitted) {
    const auto at = static_cast<size_t>(i);
    // The -1 mark of a negative variance becomes 0.
    out.SdAsymptotic[at] = std::max(result.Sd[at], 0.0);
    out.Sd[at] = out.SdAsymptotic[at] * std::sqrt(c);
    const double estimate = result.Value[at];
    AffinitySlots work = slots;
    // Fixes the slot at x through scale x and multiplier 1, then refits the others starting from
    // whatever `work` holds, which is the previous point's refit.
    const ProfileFunction profile = [&](double x) {
      work.Fitted[at] = 0;
      work.Scale[at] = x;
      work.Multiplier[at] = 1;
      AffinityFitter fitter(data, work);
      fitter.Fit();
      double all = 0, unused = 0;
      ChiSquares(data, work, all, unused);
      return std::isfinite(all) ? std::max(0.0, all - chiMin)
                                : std::numeric_limits<double>::quiet_NaN();
    };
    // Without an sd the step is 10 % of the estimate's size.
    const double step = out.Sd[at] > 0 ? 2 * out.Sd[at] : 0.1 * std::fabs(estimate);
    ProfileEnd ends[2];
    for (int side = 0; side < 2; ++side) {
      // Each side restarts from the minimum, not from the other side's last refit.
      work = slots;
      // A KD's upper bound is 55 M, matching BoundMultipliers.
      const double bound = side == 0 ? 0.0 : (IsKdSlot(i) ? 55.0 : estimate + 1e4 * step);
      ends[side] = SearchProfileEnd(profile, estimate, side == 0 ? -1 : 1, step, threshold, bound);
    }
    // A failed side leaves the interval not Computed, while the sds above stay set.
    if (ends[0].Failed || ends[1].Failed) continue;
    ParameterInterval& ci = out.Ci[at];
    ci.Computed = 1;
    ci.LowDetermined = ends[0].Determined ? 1 : 0;
    ci.HighDetermined = ends[1].Determined ? 1 : 0;
    // An undetermined end is stored as 0 with its flag clear.
    ci.Low = ends[0].Determined ? ends[0].Value : 0;
    ci.High = ends[1].Determined ? ends[1].Value : 0;
  }
  return out;
}

}  // namespace delvorin
