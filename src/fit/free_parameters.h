// The free parameters of a kinetic fit and the links between the records of its curves.
//
// A block follows another curve when it is linked to a record other than its own (a link to
// a record that does not exist counts as no link). Such a block is never free: its value
// is copied from its target before every evaluation, and the target's free parameter
// collects the derivatives of every curve that follows it. A block linked to its own
// record (as the common injection times of the leader are) is an ordinary block.
#pragma once

#include <span>
#include <vector>

#include "fit/fit_control.h"
#include "fit/fit_param.h"
#include "fit/kinetic_curves.h"
#include "fit/kinetic_record.h"

namespace delvorin {

// Whether block `block` of loaded curve `curve`'s record follows another record.
bool FollowsOtherCurve(const TCurveKinetics& record, int block, int curve, size_t recordCount);

// Whether the record of loaded curve `curve` holds a free parameter of the table below.
bool HasFreeParameter(const TCurveKinetics& record, int curve, size_t recordCount);

// The free parameters of positions first..last, in table order: per position with a model,
// the model's parameters in the order its description lists them, each when its fit flag
// is set and it does not follow another curve. The steps
// are the derivative steps at the current values.
std::vector<FitParam> BuildFreeParameterTable(int first, int last, const KineticCurves& curves,
                                              std::span<TCurveKinetics> records,
                                              const FitControl& control);

// Copies into every linked block of the records at positions first..last the value of the
// same block of its target. A linked start of a curve with steps shares its target's time
// offset, not its time: it is the target's start moved by StepScheduleShift, so that each
// curve's steps stay where its own schedule puts them relative to its start.
void PropagateLinks(int first, int last, const KineticCurves& curves,
                    std::span<TCurveKinetics> records);

// How far the first step of record `record` starts after that of record `target`: 0 unless
// both have steps.
double StepScheduleShift(const KineticCurves& curves, int record, int target);

// The value after a step: a rate is kept within [0, RateLimit], a capacity at 0 or above, a
// time moves by at most kMaxTimeStep either way, a response takes the step as it is.
double SteppedValue(int kind, double value, double step, const FitControl& control);

// Whether the step would take a rate below 0, where SteppedValue stops it at 0.
bool StepMeetsBound(int kind, double value, double step);

// SteppedValue with careful steps: a rate or capacity that the step would take to or below 0
// falls to a tenth of its value instead, and one that it would take beyond ten times its
// value rises to ten times it.
double ShortenedValue(int kind, double value, double step, const FitControl& control);

}  // namespace delvorin
