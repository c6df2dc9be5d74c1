// Noise that several curves of a group share.
//
// One blank is subtracted from two or three curves of a flow cell, one reference curve from
// every flow cell of an injection: the noise of that blank or reference (its samples, its
// short-range correlation, its zero offset) is then in each of those curves at the same
// sample times. The residuals of such curves correlate, and a parameter that several curves
// share (Rmax, ka, kd) is less well known than independent curves would make it.
//
// The model: the residuals of curves c and d (sample i of each, counted from the start of
// the fitting window) covary as
//   cov(r_c,i, r_d,j) = B_cd S(i, j),
// S the within-curve covariance of error_model.h and B_cd the share of their noise that the
// two curves have in common (B_cc = 1). B_cd is the correlation of the two curves' residuals
// at equal sample times, kept only where it stands out from what two independent curves
// with that within-curve correlation would show by chance; a negative one is dropped, since
// it would narrow the intervals on the strength of a noisy estimate.
#pragma once

#include <span>
#include <vector>

namespace delvorin {

struct ResidualModel;

// The shared shares B (curves x curves, row-major, ones on the diagonal) of the residuals
// of a group, one vector per curve, given their within-curve model; empty when no pair of
// curves shares noise measurably.
std::vector<double> EstimateSharedNoise(std::span<const std::vector<double>> residuals,
                                        const ResidualModel& within);

// Adds to `meat` (n x n) the covariance of the curves' scores J_c' r_c that the shared noise
// adds through the white and short-range parts (curve_levels.h adds that of the levels):
// the sum over pairs c != d of B_cd J_c' S J_d, without the variance factor.
void AddSharedNoise(const ResidualModel& model, std::span<const std::vector<double>> jacobian,
                    size_t n, std::vector<double>& meat);

}  // namespace delvorin
