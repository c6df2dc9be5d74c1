// The residuals of a group of curves (measured minus model over each curve's fitting
// window, as the fit's chi-square counts them) and their derivatives with respect to the
// group's free parameters, for the error model and the likelihood profiles.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "fit/fit_control.h"
#include "fit/fit_param.h"
#include "fit/kinetic_curves.h"
#include "fit/kinetic_record.h"

namespace delvorin {

struct GroupResiduals {
  // Per included position with a model, its residuals in sample order.
  std::vector<std::vector<double>> Curves;
  // Per curve, its first sample at or after the injection's end (the dissociation part).
  std::vector<size_t> Split;
  double ChiSquare = 0;
  int Status = 0;  // 0, or the model evaluation's failure (6, 10)
};

// The residuals at the records' current values (links followed first).
GroupResiduals ComputeGroupResiduals(int first, int last, const KineticCurves& curves,
                                     std::span<TCurveKinetics> records);

// Per curve of ComputeGroupResiduals, the derivative of the model with respect to each of
// `params` (the models' own derivatives where all of the group's curves have them, central
// differences otherwise): samples x params, row-major. The values are left as they were.
std::vector<std::vector<double>> GroupJacobian(int first, int last, const KineticCurves& curves,
                                               std::span<TCurveKinetics> records,
                                               std::span<const FitParam> params,
                                               const FitControl& control);

// Per curve of ComputeGroupResiduals, the derivative of the model at its samples with
// respect to the time of the injection as a whole (its start and end moved together): the
// shape that an error in the curve's alignment leaves in its residuals. The samples stay
// those of the fitting window at the records' current values.
std::vector<std::vector<double>> GroupStartSlopes(int first, int last, const KineticCurves& curves,
                                                  std::span<TCurveKinetics> records);

// GroupJacobian and GroupStartSlopes of the same curves, the numbers of the two calls; the
// 1:1 model's start slopes come from the exponentials of its derivatives.
struct GroupDerivatives {
  std::vector<std::vector<double>> Jacobian, StartSlopes;
};
GroupDerivatives GroupJacobianAndStartSlopes(int first, int last, const KineticCurves& curves,
                                             std::span<TCurveKinetics> records,
                                             std::span<const FitParam> params,
                                             const FitControl& control);

// The number of residuals ComputeGroupResiduals gives (the samples of the fitting windows),
// without evaluating the models.
size_t GroupWindowSamples(int first, int last, const KineticCurves& curves,
                          std::span<TCurveKinetics> records);

// ComputeGroupResiduals and GroupJacobianAndStartSlopes at once, the numbers of the two
// calls: where a curve's derivatives come from a pass of its model that gives its values as
// well (the 1:1 model's closed form, a model's own lanes), its residuals take those values
// instead of another evaluation of the model.
struct GroupFitAtMinimum {
  GroupResiduals Residuals;
  GroupDerivatives Derivatives;
};
GroupFitAtMinimum GroupResidualsAndDerivatives(int first, int last, const KineticCurves& curves,
                                               std::span<TCurveKinetics> records,
                                               std::span<const FitParam> params,
                                               const FitControl& control);

}  // namespace delvorin
