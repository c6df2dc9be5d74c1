// The kinetic models: the response of one sensorgram during and after an injection.
//
//   1 "kd"        dissociation only: A0 + J during the injection, A0 exp(-kd (t - te)) after;
//   2 "ka kd"     1:1 binding: J + C ka Rmax (1 - exp(-k (t - ts))) / k during the injection,
//                 then the bound response decays with kd (k = C ka + kd);
//   3 "km ka kd"  1:1 binding limited by mass transport, solved in closed form through the
//                 Lambert W function: J + Rmax f (1 - W(alpha e^(alpha - beta tau)) / alpha)
//                 during the injection (W in logarithmic form where its argument passes
//                 the range of double), -delta W(-(Re/delta) e^-(gamma kd (t - te) + Re/delta))
//                 after it. The response is that of the rate equation
//                 dR/dt = km (C - Cs), km (C - Cs) = ka Cs (Rmax - R) - kd R,
//                 for every alpha.
//   4 "2 sites"   two independent 1:1 sites (two_site_model.h);
//   5 "2 state"   1:1 binding followed by a change of conformation (two_state_model.h);
//                 both of the exact path: constants prepared once, exact derivatives.
// Every model is 0 up to and including ts. Models 2 and 3 fall back to J during the
// injection and 0 elsewhere when a constant they need is not positive.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>

#include "fit/injection_steps.h"
#include "fit/kinetic_record.h"
#include "fit/model_description.h"
#include "fit/two_site_model.h"
#include "fit/two_state_model.h"

namespace delvorin {

struct SteppedTerms;

// The constants of one record's model, worked out once and then evaluated at many times.
struct ModelTerms {
  int32_t Model = ModelNone;
  const KineticModelDescription* Description = nullptr;  // null: no model, the response 0
  std::array<double, kBlockCount> V{};                   // the block values
  bool Binds = false;     // models 2 and 3: every constant positive (else the fall-back)
  double K = 0;           // C ka + kd
  double Plateau = 0;     // model 2: C ka Rmax / k, where the association levels off
  double Ek = 0;          // model 2 with k > 0: SafeExp(-k (te - ts))
  double OneMinusEk = 0;  // model 2 with k > 0: 1 - Ek
  double Re = 0;          // models 2 and 3: bound response at the injection end, without J
  double Scale = 0;       // model 3: Rmax C ka / k
  double Alpha = 0;       // model 3: C ka^2 Rmax / D, D = k km + ka kd Rmax
  double LogAlpha = 0;    // model 3: ln alpha
  double Beta = 0;        // model 3: k^2 km / D
  double GammaKd = 0;     // model 3: kd km / (ka Rmax + km)
  double Delta = 0;       // model 3: (ka Rmax + km) / ka
  int Status = 0;         // 10: a zero denominator (nothing to evaluate); 6: Re's W failed
  // The exact path's models: their constants, worked out once per curve.
  std::variant<std::monostate, TwoSiteTerms, TwoStateTerms> Exact;
  // A single-cycle curve's phases (stepped_model.h); null for one injection.
  std::shared_ptr<const SteppedTerms> Stepped;
};

// The path that evaluates the terms' model; null terms (no model) take the generic path,
// which gives 0.
inline EvaluationPath PathOf(const ModelTerms& terms) {
  return terms.Description != nullptr ? terms.Description->Path : EvaluationPath::Generic;
}
// Whether the terms' model is one of the exponential closed forms.
inline bool IsClosedForm(const ModelTerms& terms) {
  return terms.Description != nullptr && terms.Description->ClosedForm();
}

// With a schedule of steps (not empty) a model that has a stepped form is evaluated across
// the steps (stepped_model.h), on the exact path; without, as one injection.
ModelTerms PrepareModel(int32_t modelType, const std::array<double, kBlockCount>& values,
                        const StepSchedule* steps = nullptr);
ModelTerms PrepareModel(const TCurveKinetics& record, const StepSchedule* steps = nullptr);

// The model at time t, with the curve's drift (V[BlockDrift], drift_terms.h) added after ts
// when it is not 0; ModelValuesAtMany and EvaluateModel add it too. Sets wFailed when a Lambert W
// evaluation failed (that W counts as 0) or the terms carry the failure of Re. Terms with status 10
// give 0.
double ModelValueAt(const ModelTerms& terms, double t, bool& wFailed);

// One model at four times, an item of ModelValuesAtMany.
struct ModelAtFourTimes {
  const ModelTerms* Terms;
  const double* T;  // four times
  double* Out;      // their four values
  // When given, the argument of the Lambert W each value took and that W (X is NaN where
  // the value needed none, or took W in logarithmic form)...
  double* W = nullptr;
  double* X = nullptr;
  // ...and when given, the same of a nearby model at the same times, where this model's
  // W iterations start (see LambertWStartNear).
  const double* NearW = nullptr;
  const double* NearX = nullptr;
};

// ModelValueAt of each item's model at its four times; the Lambert W values of all the
// mass-transport items are taken together, side by side. Bit for bit the same values for
// items without NearW; with it, the values may differ in the last bit.
void ModelValuesAtMany(std::span<const ModelAtFourTimes> items, bool& wFailed);

// ModelValueAt at four times t[0..3] into out[0..3], bit for bit the same values.
void ModelValuesAt4(const ModelTerms& terms, const double* t, double* out, bool& wFailed);

// Writes the model response at times[0..count) into out[0..count) and returns 0, 6 (a
// Lambert W evaluation failed; its responses are computed with W = 0 and every time is
// still written) or 10 (a zero denominator of the mass-transport model; out is filled with
// 0). With count < 1 or no model it writes nothing and returns 0.
// `steps`: the curve's injection steps, as PrepareModel takes them.
int EvaluateModel(const TCurveKinetics& record, int count, const double* times, double* out,
                  const StepSchedule* steps = nullptr);

}  // namespace delvorin
