// The steps of the single-cycle flow cells in the --json summary (core/results/steps_report.h
// gathers them).
#pragma once

#include "core/results/steps_report.h"

namespace delvorin {

class JsonWriter;

// While the flow cell is single cycle: "singleCycle", its options and "steps" (and
// "curveSteps" for "Separate"), into the object being written; nothing otherwise.
void WriteSteps(const FlowCellStepsReport& steps, JsonWriter& json);

}  // namespace delvorin
