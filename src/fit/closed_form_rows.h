// The derivatives of a closed-form curve (the dissociation-only and 1:1 models) at every
// sample of its window, as the error model reads them: the fit's linear form of the curve
// (gradient_kernels.h) evaluated four samples at a time.
#pragma once

#include <cstddef>
#include <span>

#include "fit/model_derivatives.h"

namespace delvorin {

// Whether ClosedFormRows serves the prepared curve: a closed form without a drift.
bool HasClosedFormRows(const CurveGradientModel& model);
// Whether it also gives the curve's start slopes: the 1:1 model's.
bool HasClosedFormStartSlopes(const CurveGradientModel& model);

// Row i of `rows` (n wide) takes the derivatives at x[i], i < count: column j the derivative
// by model.Blocks[slot[j]], or left as it is where slot[j] < 0. During the injection a
// derivative is A (1 - Ea) + B tau Ea + C Ea + D, after it (E + F (te - t)) Ed, the
// combination the fit's sums take; a sample whose decay exponent the model clamps takes
// the general kernel. Where HasClosedFormStartSlopes and `slopes` is not null, slopes[i]
// takes the model's derivative by the injection moved as a whole (its start and end
// together) from the same exponentials: the numbers of the model prepared for those two
// blocks alone, at every sample (the caller takes the samples at the injection's start or
// end by central differences, where the derivatives see one side only). Where `values` is
// not null, the 1:1 model's values at the samples (EvaluateModel's numbers, bit for bit) go
// there too from the same exponentials; returns whether they did.
bool ClosedFormRows(const CurveGradientModel& model, const double* x, int count,
                    std::span<const int> slot, double* rows, double* slopes = nullptr,
                    double* values = nullptr);

}  // namespace delvorin
