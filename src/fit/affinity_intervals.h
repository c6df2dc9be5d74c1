// Honest sds and 95 % profile-likelihood intervals of the steady-state affinity fit.
//
// The fit's chi-square counts every response of every averaging window, but the responses
// of one window are nearly the same number: what varies from one injection to the next
// (its baseline, its blank, its offset) moves them all together. The scatter of the
// window means about the isotherm is the honest measure, with one degree of freedom per
// injection: its variance factor s_b^2 = sum n (mean - model)^2 / (M - p), M windows and p
// fitted slots, against the fit's s^2 = chi-square / (N - p) gives the variance inflation
// c = s_b^2 / s^2 (at least 1). The sds are the fit's times sqrt(c), and each fitted slot's
// interval ends where chi-square, the other slots refitted, has risen by
// c s^2 F(1, M - p; 0.95) (the F test at the injections' degrees of freedom). A side that
// stays below that rise up to the slot's bound (0; 55 M for a KD) is not determined.
#pragma once

#include <span>
#include <vector>

#include "fit/affinity_fit.h"
#include "fit/parameter_interval.h"

namespace delvorin {

struct AffinityUncertainty {
  // Per slot (index 0 unused), 0 and not Computed for a slot that was not fitted.
  std::vector<double> Sd;
  std::vector<double> SdAsymptotic;
  std::vector<ParameterInterval> Ci;
};

// For a converged fit: `slots` as the fit left them (at the minimum), `result` its result.
AffinityUncertainty ComputeAffinityUncertainty(std::span<const AffinityResponse> data,
                                               const AffinitySlots& slots,
                                               const AffinityFitResult& result);

}  // namespace delvorin
