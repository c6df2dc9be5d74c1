// One curve's sums for the fit (curve_sums.h) with a model of the exact path that evaluates
// itself in vector lanes (its description's GradientsAt4): four samples at a time, each
// lane summing the products of its own samples, the lanes added at the end of the curve.
// The sum of squares is taken sample by sample in sample order, as CurveSumOfSquares takes
// it, so that the fit's trial sums and its full passes agree bit for bit; the gradient and
// curvature sums differ from one-sample-at-a-time sums by rounding.
#pragma once

#include <cstddef>

#include "fit/curve_sums.h"

namespace delvorin {

// Whether SumExactCurve serves the model.
bool HasExactLanes(const CurveGradientModel& model);

// SumGeneralCurve for such a model: the sums over the samples at or after windowStart, added
// to `sums` (its curvature symmetric), through the model's own sums where it has them (its
// description's SumCurve). Returns 0.
int SumExactCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                  double windowStart, size_t m, CurveSums& sums);

}  // namespace delvorin
