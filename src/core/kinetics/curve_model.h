// A loaded curve's fitted model evaluated with its injection steps: the one entry through
// which the graphs (Kinetics and Result pages, the printed report), the Result page's
// residuals and the data export evaluate a curve's model, so that every model drawn or
// written follows a single-cycle curve's steps as the fit does.
#pragma once

#include <vector>

#include "fit/injection_steps.h"
#include "fit/kinetic_record.h"

namespace delvorin {

class Analysis;

// The model of `record` (the stored record of a loaded curve, or a copy with its times or
// bulk jump changed for drawing) at times[0..count) into out[0..count), across `steps`
// (empty: one injection, the record's start and end). Returns EvaluateModel's status.
int EvaluateCurveModel(const TCurveKinetics& record, const StepSchedule& steps, int count,
                       const double* times, double* out);

// The steps moved by `shift` s, as a graph moves the curve (one drawn from its injection
// start at 0 moves every step by minus that start).
StepSchedule ShiftedSchedule(StepSchedule steps, double shift);

// The schedule of every loaded curve (CurveStepSchedule), indexed by loaded curve.
std::vector<StepSchedule> LoadedCurveSchedules(const Analysis& a);

}  // namespace delvorin
