// Partial derivatives of the kinetic models with respect to their parameters: analytic for
// the dissociation and 1:1 models and for the models of the exact path (from their own
// gradient functions), central differences for the mass-transport model.
//
// The phases are those of the model values: nothing up to and including ts, the
// association for ts < t <= te, the dissociation after te. So the derivative at a sample
// that lies exactly on ts or te is the derivative of the value the model gives there.
#pragma once

#include <array>
#include <span>

#include "fit/drift_terms.h"
#include "fit/fit_param.h"
#include "fit/gradient_kernels.h"
#include "fit/kinetic_model.h"
#include "fit/kinetic_record.h"
#include "fit/model_lanes.h"

namespace delvorin {

// One curve's model, prepared for its value and its derivatives with respect to a list of
// distinct blocks (1 to kMaxCurveBlocks).
struct CurveGradientModel {
  ModelTerms Base;
  BindingSlopes Slopes;  // the 1:1 model's derivative factors
  int Count = 0;
  std::array<int, kMaxCurveBlocks> Blocks{};
  // Mass-transport model: the model with the block moved down and up by its derivative
  // step (a rate not below 0), and 1 / (high - low), 0 when the two coincide.
  std::array<ModelTerms, kMaxCurveBlocks> Low{};
  std::array<ModelTerms, kMaxCurveBlocks> High{};
  std::array<double, kMaxCurveBlocks> InverseSpan{};
  // How the moved models' arguments of W follow from the base model's.
  std::array<ArgumentShift, kMaxCurveBlocks> LowShift{};
  std::array<ArgumentShift, kMaxCurveBlocks> HighShift{};
  // The curve's drift, out of Base and added to what the model gives.
  DriftGradient Drift;
};

// Prepares `model` for the record's model and the given blocks; steps[i] is the derivative
// step of blocks[i] (read by the mass-transport model only); `schedule`, the curve's
// injection steps (null or empty: one injection). Returns 0 or 10 (a zero denominator of
// the mass-transport model, also for a moved parameter).
int PrepareCurveGradient(const TCurveKinetics& record, std::span<const int> blocks,
                         std::span<const double> steps, CurveGradientModel& model,
                         const StepSchedule* schedule = nullptr);

// The model at t into value, and its derivative with respect to model.Blocks[i] into d[i].
// Returns 0 or 6 (a Lambert W evaluation failed).
int CurveGradientAt(const CurveGradientModel& model, double t, double& value, double* d);

// CurveGradientAt at four times t[0..3]: values into value[0..3], the derivatives of time l
// into d[l * kMaxCurveBlocks ..], bit for bit the same numbers; the mass-transport model
// evaluates W at the four times side by side. Returns 0 or the status of a model evaluation.
int CurveGradientAt4(const CurveGradientModel& model, const double* t, double* value, double* d);
// The mass-transport model's values at a run of times, already computed (bit for bit
// ModelValueAt), with the W each took and its argument (ModelAtFourTimes's W and X).
struct KnownModelValues {
  const double* Value;
  const double* W;
  const double* X;
};

// The same at 4 * quads times (quads 1 to 4), the mass-transport model's W values of all
// of them together. `known`, when given, holds the mass-transport model's values at the
// times: they are copied, not computed again.
int CurveGradientAtQuads(const CurveGradientModel& model, const double* t, int quads, double* value,
                         double* d, const KnownModelValues* known = nullptr);

// Fills the Derivative of every parameter for the record of loaded curve `curve` at time
// t: the model's derivative when the parameter acts on the curve (ActsOnCurve), else 0.
// Returns 0 or the status of a model evaluation (6 or 10).
int ModelDerivatives(std::span<FitParam> params, int curve, const TCurveKinetics& record, double t,
                     const StepSchedule* schedule = nullptr);

}  // namespace delvorin
