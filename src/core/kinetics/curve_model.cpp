#include "core/kinetics/curve_model.h"

#include "core/analysis.h"
#include "core/kinetics/kinetics_steps.h"
#include "fit/kinetic_model.h"

namespace delvorin {

int EvaluateCurveModel(const TCurveKinetics& record, const StepSchedule& steps, int count,
                       const double* times, double* out) {
  // The steps move with the record's injection start (the fitted first step's start), so a
  // schedule already moved with the drawn times lands in the same place.
  return EvaluateModel(record, count, times, out, steps.Empty() ? nullptr : &steps);
}

StepSchedule ShiftedSchedule(StepSchedule steps, double shift) {
  for (int i = 0; i < steps.Count && i < kMaxSteps; ++i) {
    InjectionStep& s = steps.Steps[static_cast<size_t>(i)];
    s.Start += shift;
    s.End += shift;
  }
  return steps;
}

std::vector<StepSchedule> LoadedCurveSchedules(const Analysis& a) {
  const size_t curves = a.Store.Info().Kinetics.size();
  std::vector<StepSchedule> schedules(curves);
  for (size_t c = 0; c < curves; ++c) schedules[c] = CurveStepSchedule(a, static_cast<int>(c));
  return schedules;
}

}  // namespace delvorin
