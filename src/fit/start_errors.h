// Errors in the time of each curve's injection.
//
// The alignment places each curve's injection start from its own noisy samples, so every
// curve carries its own small error in that time. Its mark in the residuals is the model's
// derivative by the injection time d_c (the curve shifted as a whole), times the error:
// a shape of its own, which neither the levels nor the short-range noise carry, and which
// moves ka and Rmax more than the noise that the residuals show. With errors of variance
// tau^2, independent from curve to curve, the fit keeps (I - P) d_c delta_c of each, and
// the projections y_c = d_c' r have
//   E[y_c^2] = tau^2 sum_e gamma(c, e)^2 + (levels' share) + (short-range noise's share),
//   gamma(c, e) = d_c' (I - P) d_e,  P = J H^-1 J',
// from which tau^2 is read, kept only where it stands above what the noise alone would
// leave in the projections by chance.
#pragma once

#include <span>
#include <vector>

#include "fit/error_model.h"
#include "fit/group_terms.h"

namespace delvorin {

// The variance tau^2 of the curves' injection times (s^2, for residuals in their own
// units), or 0. `levels` are those of EstimateLevels; the short-range noise as there.
double EstimateStartVariance(const GroupFitData& fit, const std::vector<double>& hinv,
                             double shortVariance, double correlated, double rho,
                             const double (&levels)[3]);

// H^-1 J_c' d_c of each curve (empty when the group has no start slopes): the same in
// every round of the estimates, made once per group.
std::vector<std::vector<double>> SolveStartSlopes(const GroupTerms& group,
                                                  const std::vector<double>& hinv);
// EstimateStartVariance from the group's terms, those slopes solved and the slopes
// themselves (for their neighbours' share at rho).
double EstimateStartVariance(const GroupTerms& group,
                             std::span<const std::vector<double>> solvedSlopes,
                             std::span<const std::vector<double>> slopes, double shortVariance,
                             double correlated, double rho, const double (&levels)[3]);
// Adds model.Start sum_c (J_c' d_c)(J_c' d_c)' to `meat` (n x n).
void AddStartErrors(const ResidualModel& model, const GroupFitData& fit, std::vector<double>& meat);
void AddStartErrors(const ResidualModel& model, const GroupTerms& group, std::vector<double>& meat);

// The mean share of a sample's variance that errors of variance `start` leave.
double StartShare(const GroupFitData& fit, double start);

}  // namespace delvorin
