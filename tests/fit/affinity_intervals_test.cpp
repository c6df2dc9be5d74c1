// Sds and profile intervals of the affinity fit, against a brute-force profile built on
// the fitter alone, on windows whose responses scatter within or between injections.
#include "fit/affinity_intervals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fit/profile_search.h"
#include "kinetic_test_data.h"

namespace delvorin {
namespace {

constexpr double kAffinityKd = 50e-9, kAffinityRmax = 80;

// Eight injections of one analyte, 20 responses a window: `within` RU of noise on every
// response, `between` RU shared by all the responses of a window.
std::vector<AffinityResponse> Windows(double within, double between, uint64_t seed) {
  testdata::Noise noise(seed);
  std::vector<AffinityResponse> data;
  for (int i = 0; i < 8; ++i) {
    const double c = 6.25e-9 * std::pow(2.0, i);
    const double level = kAffinityRmax * c / (c + kAffinityKd) + between * noise.Normal();
    AffinityResponse r{1, 20, 0, 0, c};
    for (int k = 0; k < 20; ++k) {
      const double y = level + within * noise.Normal();
      r.Sum += y;
      r.SumSquares += y * y;
    }
    data.push_back(r);
  }
  return data;
}

AffinitySlots FittedSlots(const std::vector<AffinityResponse>& data, AffinityFitResult& result) {
  AffinitySlots slots(1);
  slots.Scale[kGlobalRmaxSlot] = 50;
  slots.Scale[static_cast<size_t>(KdSlot(1))] = 1e-7;
  slots.Fitted[kGlobalRmaxSlot] = 1;
  slots.Fitted[static_cast<size_t>(KdSlot(1))] = 1;
  slots.Active[static_cast<size_t>(KdSlot(1))] = 1;
  AffinityFitter fitter(data, slots);
  result = fitter.Fit();
  EXPECT_TRUE(result.Converged);
  return slots;
}

TEST(AffinityIntervals, SdsGrowWithTheScatterBetweenInjectionsOnly) {
  const struct {
    double within, between, atLeast, atMost;  // Sd / SdAsymptotic of KD and Rmax
  } cases[] = {{0.5, 0.0, 1.0, 1.6}, {0.05, 0.5, 3.0, 1e9}};
  for (const auto& c : cases) {
    const auto data = Windows(c.within, c.between, 11);
    AffinityFitResult result;
    const AffinitySlots slots = FittedSlots(data, result);
    const AffinityUncertainty u = ComputeAffinityUncertainty(data, slots, result);
    for (size_t slot : {size_t{kGlobalRmaxSlot}, static_cast<size_t>(KdSlot(1))}) {
      const double ratio = u.Sd[slot] / u.SdAsymptotic[slot];
      EXPECT_GE(ratio, c.atLeast) << c.between << " slot " << slot;
      EXPECT_LE(ratio, c.atMost) << c.between << " slot " << slot;
      EXPECT_TRUE(u.Ci[slot].Computed && u.Ci[slot].LowDetermined && u.Ci[slot].HighDetermined);
      EXPECT_LT(u.Ci[slot].Low, result.Value[slot]);
      EXPECT_GT(u.Ci[slot].High, result.Value[slot]);
    }
  }
}

// The KD interval's ends: where chi-square, Rmax refitted by the fitter alone, rises by
// the scatter between the windows times Student's t of the injections' freedom.
TEST(AffinityIntervals, KdEndsMatchABruteForceProfile) {
  const auto data = Windows(0.05, 0.5, 4);
  AffinityFitResult result;
  const AffinitySlots slots = FittedSlots(data, result);
  const AffinityUncertainty u = ComputeAffinityUncertainty(data, slots, result);
  const auto chiAt = [&](double kd) {
    AffinitySlots s(1);
    s.Scale[kGlobalRmaxSlot] = result.Value[kGlobalRmaxSlot];
    s.Scale[static_cast<size_t>(KdSlot(1))] = kd;
    s.Fitted[kGlobalRmaxSlot] = 1;
    s.Active[static_cast<size_t>(KdSlot(1))] = 1;
    AffinityFitter fitter(data, s);
    return fitter.Fit().ChiSquare;
  };
  double between = 0;
  for (const AffinityResponse& r : data) {
    const double g = result.Value[kGlobalRmaxSlot] * r.Concentration /
                     (r.Concentration + result.Value[static_cast<size_t>(KdSlot(1))]);
    between += r.Count * (r.Sum / r.Count - g) * (r.Sum / r.Count - g);
  }
  const double t = StudentT975(8 - 2);
  const double threshold = between / (8 - 2) * t * t;
  const double kd = result.Value[static_cast<size_t>(KdSlot(1))];
  const ParameterInterval& ci = u.Ci[static_cast<size_t>(KdSlot(1))];
  for (const double end : {ci.Low, ci.High})
    EXPECT_NEAR(chiAt(end) - result.ChiSquare, threshold, 0.01 * threshold) << end / kd;
}

}  // namespace
}  // namespace delvorin
