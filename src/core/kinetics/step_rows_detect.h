// Detect on the Steps tab: the rows of a flow cell's single-cycle curves found in the data.
// The times come from the data file where it gives every curve its steps (moved onto the
// aligned time axis by each curve's alignment shift), otherwise from the response: the bulk
// steps of the reference flow cell's curve of the same injection, or of the curve itself
// when no reference is subtracted (step_detection.h). The concentrations come from the file
// where it gives them; else a row keeps the text it had, and a new row gets a two-fold
// series of fractions of the injection's concentration ending at 1, flagged for the user to
// check.
#pragma once

#include <vector>

#include "core/kinetics/kinetics_steps.h"

namespace delvorin {

class Analysis;

struct DetectedStepRows {
  std::vector<StepRow> Rows;  // empty only when the flow cell has no curves
  bool Guessed = false;       // some concentration is a guessed fraction
};

// The rows for the flow cell's curves (curve -1: the steps most of its curves show) or
// for one loaded curve of it. `kept` are the rows shown before, whose texts are kept. Where
// the data show no step, the run's one injection (recorded, or found as the alignment
// windows find it; else the Kinetics page's "Inj start" and "Inj end").
DetectedStepRows DetectStepRows(const Analysis& a, int fc, int curve,
                                const std::vector<StepRow>& kept);

// The two-fold series ending at 1 for row i of n: "0.25" for i = 0 of 3.
std::string GuessedFraction(int i, int n);

}  // namespace delvorin
