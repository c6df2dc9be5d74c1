// One curve's contribution to chi-square and to the normal equations of the fit.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fit/gradient_kernels.h"
#include "fit/model_derivatives.h"

namespace delvorin {

// Over the samples of the fitting window, with r = measured - model and d[a] the
// derivative of the model with respect to the curve's free parameter a (a < m):
// sum(r^2), sum(r d[a]) and sum(d[a] d[b]) (m x m, row-major with stride m).
struct CurveSums {
  double SumOfSquares = 0;
  std::array<double, kMaxCurveBlocks> Gradient{};
  std::array<double, kMaxCurveBlocks * kMaxCurveBlocks> Curvature{};

  // Fresh sums for m parameters, clearing no more than they use (the arrays hold the many
  // blocks of a curve with injection steps, few curves use them all).
  void Reset(size_t m) {
    SumOfSquares = 0;
    std::fill_n(Gradient.begin(), m, 0.0);
    std::fill_n(Curvature.begin(), m * m, 0.0);
  }
};

// The sums for the dissociation-only and 1:1 models, through their linear form (`general`
// serves the samples whose decay exponent is clamped). The derivatives are combinations of
// three functions of t during the injection and two after it, so each sample adds to the
// small sums of those functions' products, whatever m is, and the m x m sums are formed
// once at the end; two samples go through at a time. Returns 0.
// `scratch` holds at least 2 count entries.
int SumLinearCurve(const LinearCurveForm& form, const CurveGradientModel& general, const double* x,
                   const double* y, int count, double windowStart, size_t m,
                   std::span<int32_t> scratch, CurveSums& sums);

// The sums for any model, a sample at a time through CurveGradientAt, added to `sums`,
// whose curvature must be symmetric (as a fresh one is). Returns 0 or the status of a
// model evaluation.
// `known`, for the mass-transport model, holds the model values of the window's samples
// (with their W values and arguments) as CurveSumOfSquares left them for the same
// parameter values.
int SumGeneralCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                    double windowStart, size_t m, CurveSums& sums,
                    const KnownModelValues* known = nullptr);

// The sum of squared residuals alone over the samples at or after windowStart of a curve
// of the mass-transport model: the SumOfSquares that SumGeneralCurve gives, bit for bit,
// for one model evaluation per sample instead of one for each derivative as well. With
// `values`, `ws` and `xs` (room for count each), the model values of those samples, the
// W each took and its argument go there, in sample order, for SumGeneralCurve to use.
// `schedule`: the curve's injection steps (null: one injection).
// Returns 0 or the status of a model evaluation.
int CurveSumOfSquares(const TCurveKinetics& record, const double* x, const double* y, int count,
                      double windowStart, double& sumOfSquares, double* values = nullptr,
                      double* ws = nullptr, double* xs = nullptr,
                      const StepSchedule* schedule = nullptr);

}  // namespace delvorin
