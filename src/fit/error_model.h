// The error model behind the kinetic fit's standard deviations and intervals.
//
// The fit's chi-square treats every residual as independent white noise. After the usual
// processing the residuals are not: zeroing on a short baseline window leaves each curve
// its own offset, the subtracted reference and blank curves add their noise to several
// curves at once, and interpolation in the alignment and referencing correlates
// neighbouring samples. Counted as white noise, such errors make the sds several times too
// small.
//
// The model read from the fit's own residuals, pooled over the curves of a group, is
//   cov(r_t, r_s) = w [t = s] + a rho^|t - s| + o        (t, s samples of one curve),
// white noise w, a short-range correlated part a with lag-one correlation rho, and a
// per-curve offset o. Its three parts come from the pooled autocovariance: o from the lags
// between a quarter and a half of the curve length, rho and a from lags 1 and 2 above o,
// w from what remains at lag 0; they are then scaled so that their sum is the fit's
// variance factor chi-square / (N - n). The covariance of the least-squares estimates under
// that model is the sandwich H^-1 (J' S J) H^-1, H = J'J, J the model's derivatives. For
// white residuals it is the familiar s^2 H^-1.
#pragma once

#include <span>
#include <vector>

namespace delvorin {

struct ResidualModel {
  double White = 1;  // fractions of the variance factor, summing to 1
  double Correlated = 0;
  double Rho = 0;
  double Offset = 0;
};

// The model of a group's residuals, one vector per curve.
ResidualModel EstimateResidualModel(std::span<const std::vector<double>> residuals);

// The covariance (n x n, row-major) of the estimates of n parameters under `model` scaled
// by `variance`, from the derivatives `jacobian` (per curve: samples x n, row-major).
// Empty when J'J is singular.
std::vector<double> SandwichCovariance(const ResidualModel& model, double variance,
                                       std::span<const std::vector<double>> jacobian, size_t n);

// The covariance s^2 (J'J)^-1 of white noise of variance s^2; empty when singular.
std::vector<double> WhiteCovariance(double variance, std::span<const std::vector<double>> jacobian,
                                    size_t n);

}  // namespace delvorin
