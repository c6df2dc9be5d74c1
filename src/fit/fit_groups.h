// The independent groups of a kinetic fit. The free parameters of one flow cell's curves
// fall into groups that no link joins: with the default set-up one group per analyte, whose
// curves share ka, kd and Rmax (and the injection times) through links to the analyte's
// first curve. Each group is solved by a Levenberg-Marquardt run of its own, with its own
// lambda, convergence test, status and standard deviations, so that an analyte that does
// not bind, or a fit that ends badly, cannot stop or distort the fits of the others; and a
// flow cell with many analytes costs time in proportion to their number rather than the
// cube of its free parameters.
#pragma once

#include <span>
#include <vector>

#include "fit/fit_control.h"
#include "fit/kinetic_curves.h"
#include "fit/kinetic_fit.h"
#include "fit/kinetic_record.h"

namespace delvorin {

// The groups of positions first..last (those the curves' Include flags admit), each the
// ascending positions of curves that links join, directly or through other curves, and
// that hold at least one free parameter between them. A link joins a curve and its target
// when the target lies in the range, whether or not the linked parameter is free, so that
// a group's fit never reads a value another group's fit moves. Curves without a model and
// sets of curves without a free parameter form no group. Groups are in the order of their
// first positions. An empty result: nothing to fit (RunKineticFit would return 5).
std::vector<std::vector<int>> KineticFitGroups(int first, int last, const KineticCurves& curves,
                                               std::span<const TCurveKinetics> records);

// Fits one group (positions from KineticFitGroups) alone: RunKineticFit over the group's
// span of positions with only the group's curves included. The curves outside the group are
// neither read nor changed. Returns the fit's status code.
int RunKineticFitGroup(std::span<const int> positions, const KineticCurves& curves,
                       const FitProgressFunction& progress, const FitControl& control,
                       std::span<TCurveKinetics> records);

}  // namespace delvorin
