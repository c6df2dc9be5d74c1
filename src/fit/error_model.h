// The error model behind the kinetic fit's standard deviations and intervals.
//
// The fit's chi-square treats every residual as independent white noise. After the usual
// processing the residuals are not: zeroing on a short baseline window leaves each curve
// its own offset, the bulk step that reference and blank leave differs from curve to curve
// during the injection, the subtracted reference and blank curves add their noise to
// several curves at once, and interpolation in the alignment and referencing correlates
// neighbouring samples. Counted as white noise, such errors make the sds several times too
// small.
//
// The model read from the fit's own residuals, pooled over the curves of a group, is
//   cov(r_t, r_s) = w [t = s] + a rho^|t - s| + L(t, s)        (t, s samples of one curve),
// white noise w, a short-range correlated part a with lag-one correlation rho, and the
// levels L that a curve carries as a whole over each part of its window (the association
// part up to the injection's end and the dissociation part after it: curve_levels.h),
// plus the mark of each curve's own error in its injection time (start_errors.h).
// rho and a come from the pooled autocovariance at lags 1 and 2, the levels from the mean
// residual of each part of each curve, corrected for what the fit has absorbed of them;
// w is what remains at lag 0. The parts are then scaled so that their sum is the fit's
// variance factor chi-square / (N - n). Curves that share noise (a common blank or
// reference) covary as well (shared_noise.h). The covariance of the least-squares
// estimates under that model is the sandwich H^-1 (J' S J) H^-1, H = J'J, J the model's
// derivatives. For white residuals it is the familiar s^2 H^-1.
#pragma once

#include <span>
#include <vector>

namespace delvorin {

struct ResidualModel {
  double White = 1;  // fractions of the variance factor
  double Correlated = 0;
  double Rho = 0;
  // The variance of a curve's level over its association part, over its dissociation part,
  // and their covariance, as fractions of the variance factor.
  double Levels[3] = {0, 0, 0};
  // The share of their noise that each pair of curves has in common (curves x curves,
  // row-major, ones on the diagonal; shared_noise.h); empty: the curves are independent.
  std::vector<double> Shared;
  // The variance of each curve's error in its injection time (start_errors.h), in s^2 per
  // unit of the variance factor; 0 when none stands out.
  double Start = 0;
};

// A group's fit at its minimum, per curve: the residuals from the start of the fitting
// window (sample i of every curve at the same time), the model's derivatives (samples x
// Params, row-major), Split, the first sample of the dissociation part, and, when given,
// the model's derivative by the curve's injection time at each sample.
struct GroupFitData {
  std::span<const std::vector<double>> Residuals;
  std::span<const std::vector<double>> Jacobian;
  std::span<const size_t> Split;
  size_t Params = 0;
  std::span<const std::vector<double>> StartSlope = {};
  // J'J (Params x Params, row-major) when the caller has it (GramMatrix of Jacobian); the
  // functions below work it out otherwise.
  std::span<const double> Gram = {};
};

// J'J of the derivatives (n x n, row-major).
std::vector<double> GramMatrix(std::span<const std::vector<double>> jacobian, size_t n);

struct GroupTerms;

// The model of a group's residuals; with the group's terms (group_terms.h) when the caller
// has them.
ResidualModel EstimateResidualModel(const GroupFitData& fit);
ResidualModel EstimateResidualModel(const GroupFitData& fit, const GroupTerms& terms);

// The covariance (n x n, row-major) of the estimates of the fit's parameters under `model`
// scaled by `variance`. Empty when J'J is singular.
std::vector<double> SandwichCovariance(const ResidualModel& model, double variance,
                                       const GroupFitData& fit);

// SandwichCovariance of `model` (Honest) and of the same model without its levels and
// start errors (Pointwise: the noise along the curves alone), sharing the work the two have
// in common; the numbers of two calls. Both empty when J'J is singular.
struct SandwichPair {
  std::vector<double> Honest, Pointwise;
};
SandwichPair SandwichCovariances(const ResidualModel& model, double variance,
                                 const GroupFitData& fit);
SandwichPair SandwichCovariances(const ResidualModel& model, double variance,
                                 const GroupFitData& fit, const GroupTerms& terms);

// The covariance s^2 (J'J)^-1 of white noise of variance s^2; empty when singular.
std::vector<double> WhiteCovariance(double variance, std::span<const std::vector<double>> jacobian,
                                    size_t n);
// The same from J'J itself (n x n).
std::vector<double> WhiteCovarianceOfGram(double variance, std::vector<double> gram, size_t n);

}  // namespace delvorin
