// One curve's sums for the fit (curve_sums.h) with the 1:1 model where its linear form does
// not serve (a drifting curve): the values and derivatives four samples at a time in vector
// lanes (binding_lanes.h), and the sums taken sample by sample in sample order, as
// SumGeneralCurve takes those of CurveGradientAt one sample at a time. Each sum takes the
// same products in the same order, so the sums are those bit for bit; the products of one
// sample with each of its derivatives go side by side in lanes.
#pragma once

#include <cstddef>

#include "fit/curve_sums.h"

namespace delvorin {

// Whether SumBindingCurve serves the prepared curve with m free parameters: the 1:1 model,
// with at most eight.
bool HasBindingSums(const CurveGradientModel& model, size_t m);

// The sums over the samples at or after windowStart, added to `sums`. Returns 0.
int SumBindingCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                    double windowStart, size_t m, CurveSums& sums);

}  // namespace delvorin
