// The levels that each curve of a group carries as a whole, part by part.
//
// A curve's zero offset (from the noise of its short baseline window), the bulk step that
// reference and blank leave during the injection and a drift left by the reference are
// each one number per curve, or per part of it: the association part up to the injection's
// end and the dissociation part after it. Their variances and covariance,
//   Levels = {var of the association level, var of the dissociation level, covariance},
// come from the mean residual of each part of each curve. The fit bends towards those
// levels (Rmax follows the association levels), so the residuals keep only
//   (I - P) z,  P = J H^-1 J',  z the part's indicator,
// of each: the expected products of the part means under the levels are linear in Levels
// with coefficients from J, and the three are solved from the observed products, after the
// short-range noise's own share of the means is taken off.
#pragma once

#include <vector>

#include "fit/error_model.h"
#include "fit/group_terms.h"

namespace delvorin {

// The Levels (in the residuals' units squared) of a group. The short-range noise has
// variance `shortVariance`, of which the fraction `correlated` has lag-one correlation rho;
// `hinv` is (J'J)^-1.
void EstimateLevels(const GroupFitData& fit, const std::vector<double>& hinv, double shortVariance,
                    double correlated, double rho, double (&levels)[3]);

// The parts' sums of a group (index 2 c + p, p = 0 the association part): their samples,
// the sums of the derivatives' rows and of the residuals, H^-1 times the rows' sums, and
// gamma(i, k) = z_i' (I - P) z_k (2G x 2G), what the fit leaves of the parts' levels. They
// do not change from one round of the estimates to the next: made once per group.
struct LevelParts {
  std::vector<double> Count, Residual, Gamma;
  std::vector<std::vector<double>> Sum, Solved;
};
LevelParts MakeLevelParts(const GroupTerms& terms, const std::vector<double>& hinv);

// EstimateLevels from the parts made once.
void EstimateLevels(const LevelParts& parts, double shortVariance, double correlated, double rho,
                    double (&levels)[3]);

// Adds the levels' part of J' S J (and, with model.Shared, that of curves sharing noise)
// to `meat` (n x n), without the variance factor.
void AddLevels(const ResidualModel& model, const GroupFitData& fit, std::vector<double>& meat);
void AddLevels(const ResidualModel& model, const GroupTerms& terms, std::vector<double>& meat);

}  // namespace delvorin
