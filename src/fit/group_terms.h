// What the error model reads of a group's derivatives, residuals and start slopes, gathered
// in one pass over each curve.
//
// The error model's estimates (the levels, the errors of the injection times, the pooled
// autocovariances) and its sandwich (J'J, the levels' and start errors' scores) each need a
// few sums over every sample of the group. Taken one estimate at a time they meant a pass
// over the derivatives for each, several of them twice (once per round of the estimates);
// here every sum is taken once. The sums of the derivatives' rows (J'J, J'r, J'd, the parts'
// sums) run four samples at a time in vector lanes, equal to the separate passes' sums to
// rounding; the sums of the residuals and slopes alone add their terms in sample order, as
// the separate passes did, bit for bit.
#pragma once

#include <span>
#include <vector>

#include "fit/error_model.h"

namespace delvorin {

// One curve's sums; the parts are the association part (samples before Split) and the
// dissociation part.
struct CurveTerms {
  double PartCount[2] = {0, 0};
  std::vector<double> PartRows[2];  // sum of the derivatives' rows over each part (n)
  double PartResidual[2] = {0, 0};  // sum of the residuals over each part
  std::vector<double> Score;        // J_c' r_c (n)
  std::vector<bool> Acts;           // the parameters whose derivatives are not all 0
  // With start slopes d_c: J_c' d_c (n), the sums of d_c over each part, d_c' d_c, d_c' r_c.
  std::vector<double> SlopeScore;
  double PartSlope[2] = {0, 0};
  double SlopeNorm = 0, SlopeProjection = 0;
};

struct GroupTerms {
  size_t Params = 0;
  std::vector<double> Gram;  // J'J (n x n)
  // The residuals' autocovariance at lags 0, 1 and 2, pooled over the curves.
  double Lag[3] = {0, 0, 0};
  std::vector<CurveTerms> Curves;
  // The start slopes, and the residuals, match the derivatives curve by curve.
  bool Slopes = false, Residuals = false;
};

// The terms of a group; fit.Gram, when given, is taken as J'J rather than summed again.
GroupTerms GatherGroupTerms(const GroupFitData& fit);

// J'J of the derivatives (n x n) as GatherGroupTerms sums it.
std::vector<double> GroupGram(std::span<const std::vector<double>> jacobian, size_t n);

// sum over s < t of rho^(t - s) d_s d_t, times two: the correlated neighbours' share of
// d' R d for one curve's start slopes.
double SlopeNeighbours(const std::vector<double>& d, double rho);
// SlopeNeighbours of every curve, the same numbers, four curves side by side.
std::vector<double> SlopeNeighboursOfCurves(std::span<const std::vector<double>> slopes,
                                            double rho);

}  // namespace delvorin
