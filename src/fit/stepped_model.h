// The binding models across the injection steps of a single-cycle curve. The curve passes
// through phases: before the first step nothing is bound; each step is an association at
// its own concentration, starting from the state the phase before it left; between the
// steps and after the last the analyte dissociates. Each phase is the model's closed form
// from a non-zero start (stepped_phases.h), so the state at every phase boundary is worked
// out once per curve, with its derivatives, and a sample then costs one phase's formula.
//
// The steps' times move together with the curve's "Inj start": every step time moves by
// V[BlockStart] - Steps[0].Start, so a fitted start is a common time offset. The bulk jump
// J is added during every step, or each step's own (StepJumpBlock). The drift is added outside,
// from the first step's start, as for any model. The injection end (BlockStop) plays no part.
//
// The dissociation-only model has no steps: its curve is the decay after the last injection
// end, which its record's end gives as for any curve.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "fit/dual_number.h"
#include "fit/injection_steps.h"
#include "fit/kinetic_record.h"

namespace delvorin {

struct ModelTerms;
struct KineticModelDescription;

// The most phases: each step's association and the dissociation after it.
inline constexpr int kMaxPhases = 2 * kMaxSteps;

// A model's state: the bound responses it follows (one, or two for the two-site and
// two-state models), with their derivatives.
using SteppedState = std::array<Dual, 2>;

struct SteppedTerms {
  int32_t Model = 0;
  int PhaseCount = 0;
  std::array<double, kMaxPhases> From{};    // phase p runs over (From[p], From[p + 1]]
  std::array<double, kMaxPhases> Conc{};    // 0 for a dissociation
  std::array<int8_t, kMaxPhases> StepOf{};  // the step of an association, -1 for a dissociation
  std::array<SteppedState, kMaxPhases> Start{};  // the state at From[p]
  // The parameters as duals, and the block of each dual slot (-1: unused).
  std::array<Dual, kBlockCount> P{};
  std::array<int, kDualSlots> SlotBlock{};
  bool JumpPerStep = false;  // each step's own jump block, else BlockJump during every step
  bool WFailed = false;      // a Lambert W evaluation of the preparation failed
};

// Whether model `modelType` has a stepped form.
bool HasSteppedForm(int32_t modelType);

// The description that evaluates model `modelType` across steps: the model's own, but for
// its evaluation path (the exact path) and entry points. Null for a model without steps.
const KineticModelDescription* SteppedDescription(int32_t modelType);

// The end of the curve's injection: the last step's end, moved with the start, for a model
// evaluated across steps; the record's end otherwise.
double InjectionEnd(const TCurveKinetics& record, const StepSchedule* steps);

// The record as its last step alone would give it: start, end and concentration those of
// the last step (moved with the start), for the estimates that read one injection.
TCurveKinetics LastStepRecord(const TCurveKinetics& record, const StepSchedule& steps);

// Prepares the phases of the terms' model (terms.V set) for the schedule.
std::shared_ptr<const SteppedTerms> PrepareStepped(const ModelTerms& terms,
                                                   const StepSchedule& schedule);

}  // namespace delvorin
