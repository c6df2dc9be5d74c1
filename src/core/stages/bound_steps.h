// The Bound page's "Each step": on a single-cycle curve the bound window is taken once per
// injection step, at the same place relative to each step's end, so that a run whose steps
// reach steady state gives one bound response per step (at the step's concentration), as a
// multi-cycle run gives one per curve.
#pragma once

#include <vector>

#include "fit/injection_steps.h"

namespace delvorin {

struct BoundWindow {
  double Start = 0;          // s
  double Stop = 0;           // s
  int Step = 0;              // 1-based step of the schedule
  double Concentration = 0;  // M, the step's (NaN where the step has none)
};

// The window [start, stop] moved to each step's end. The window the user placed keeps its
// distance to the end of the step nearest its stop (the first of two as near), wherever
// on the curve it was placed; every other step gets a window at that distance from its
// own end. Empty for a curve without steps.
std::vector<BoundWindow> StepWindows(const StepSchedule& steps, double start, double stop);

}  // namespace delvorin
