// Honest standard deviations and 95 % profile-likelihood intervals of a kinetic fit.
//
// For each group of curves that links join (fit_groups.h), at the minimum the fit left:
// - the error model (error_model.h) read from the group's residuals gives the covariance
//   of the estimates, widened where the curves' own scores (the cluster-robust covariance
//   over curves, the linear form of a leave-one-curve-out jackknife) show more spread for
//   a parameter shared by three or more curves: errors that a curve carries as a whole
//   hardly show in its residuals. The diagonal is the sd shown, the white-noise sd is kept
//   beside it, and the ratio of the two variances, c >= 1, is the parameter's variance
//   inflation;
// - each free parameter is held at values stepped away from its estimate while everything
//   else in the group is refitted (each refit starting from the last one's values), and
//   the interval ends where chi-square has risen by
//       c s^2 F(1, N - n; 0.95),  s^2 = chi-square / (N - n),
//   N the points of the fitting windows and n the free parameters: the likelihood-ratio
//   form of the F test, with the variance that the error model gives for that parameter.
//   Where that variance comes mostly from what the curves carry as a whole (read from G
//   curves, not N points), F takes the Satterthwaite degrees of freedom of the sum instead
//   of N - n.
//   A side on which chi-square stays below that rise all the way to the parameter's bound
//   (0 for rates and Rmax, the rate limit above) is not determined there.
// - KD = kd / ka has a profile of its own: at each KD, ka and kd are held on the line
//   kd = KD ka and chi-square is minimised along it (a one-dimensional search in ln ka,
//   each point a refit of the rest), so the interval is that of KD itself rather than one
//   put together from ka's and kd's.
#pragma once

#include <functional>
#include <span>

#include "fit/fit_control.h"
#include "fit/kinetic_curves.h"
#include "fit/kinetic_record.h"

namespace delvorin {

// Returns true to ask the computation to stop (checked between refits).
using IntervalStopFunction = std::function<bool()>;

struct IntervalRunResult {
  bool Completed = false;  // false: stopped, nothing free, or a group too large
  bool Stopped = false;    // the stop function asked to stop
  int Refits = 0;          // fits run for the profiles
};

struct IntervalOptions {
  bool Profiles = true;       // false: the sds alone, the intervals not Computed
  bool ResidualModel = true;  // false: white noise, as the fit's own sds count it
};

// Sd, SdAsymptotic, Ci and the ka-kd covariance of every free block of positions
// first..last (and the same fields of the blocks that follow them by links), and KdCi of
// every record with the 1:1 or mass-transport model whose ka or kd is free. The values are
// left as they are. Stopped, the intervals of the group being profiled (and of the groups
// after it) stay not Computed.
IntervalRunResult ComputeKineticUncertainties(int first, int last, const KineticCurves& curves,
                                              const FitControl& control,
                                              std::span<TCurveKinetics> records,
                                              const IntervalOptions& options = {},
                                              const IntervalStopFunction& stop = {});

// The cost of the profiles of positions first..last in model evaluations of one sample:
// per group, the refits of its profiles (about 30 per free parameter, 150 for a KD)
// times the samples of its curves times its free parameters.
double EstimateIntervalCost(int first, int last, const KineticCurves& curves,
                            std::span<const TCurveKinetics> records);

}  // namespace delvorin
