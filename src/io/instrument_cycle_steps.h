// The injections of a single-cycle run in an instrument result file: a cycle whose event
// log records several sample injections. Internal to src/io.
#pragma once

#include <string_view>

#include "fit/injection_steps.h"

namespace delvorin::instrument {

struct CycleSteps {
  StepSchedule steps;    // empty for a cycle of fewer than two sample injections
  int topSample = 1;     // the sample of the highest concentration, for the injection table
  bool tooMany = false;  // more sample injections than a curve can hold: none kept
};

// The cycle's sample injections from its event log, on its curves' time axis, with their
// concentrations in M from the keywords ("Sample_2_Conc#" for the injection labelled
// "Sample 2", in the file's unit letter); NaN where the keywords give none, or where the
// labels do not tell the samples apart.
CycleSteps StepsOfCycle(std::string_view eventLog, std::string_view keywords, char unitLetter);

}  // namespace delvorin::instrument
