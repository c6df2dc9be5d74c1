// One phase of a stepped binding model: the state after tau seconds at a constant
// concentration (0 for a dissociation), from any state, by the model's closed form, in
// numbers that carry their derivatives (dual_number.h). The parameters are indexed by block.
#pragma once

#include <array>
#include <cstdint>

#include "fit/dual_number.h"
#include "fit/kinetic_record.h"

namespace delvorin {

using SteppedParameters = std::array<Dual, kBlockCount>;

// The 1:1 site, dR/dt = ka C (Rmax - R) - kd R, from r0.
Dual AdvanceOneToOne(const Dual& ka, const Dual& kd, const Dual& rmax, double c, const Dual& r0,
                     double tau);

// The 1:1 site behind mass transport, from r0; sets wFailed when W could not be evaluated.
Dual AdvanceMassTransport(const SteppedParameters& p, double c, const Dual& r0, double tau,
                          bool& wFailed);

// Binding followed by a change of conformation: the state (AL, AL*) from s0.
std::array<Dual, 2> AdvanceTwoState(const SteppedParameters& p, double c,
                                    const std::array<Dual, 2>& s0, double tau);

// The state of model `model` (2 to 5) after tau seconds from s (the second member unused
// by the one-state models).
std::array<Dual, 2> AdvancePhase(int32_t model, const SteppedParameters& p, double c,
                                 const std::array<Dual, 2>& s, double tau, bool& wFailed);

// The response of a state: its bound responses summed.
Dual ResponseOf(int32_t model, const std::array<Dual, 2>& s);

// The rate of change of the response in the state s at concentration c (values alone): the
// slope that a move of the steps' times in the curve gives, with the sign reversed.
double ResponseRate(int32_t model, const SteppedParameters& p, double c,
                    const std::array<Dual, 2>& s);

}  // namespace delvorin
