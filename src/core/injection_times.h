// Where the injection lies on the time axis, and the default time windows that follow it.
//
// Instrument result files and XML series record when the sample injection started and
// stopped; for other files the injection is found in the data, at its bulk steps: the
// response jumps where the sample reaches the sensor and jumps back where buffer follows
// it, and these are the two largest steps of a curve (as the alignment finds the start).
// Until the user (or a method file) sets a page's window, the window follows the injection:
// the baseline before it for Zero, around its start for Align, inside it for the solvent
// calibration and the bound responses, the injection itself for the kinetic fits.
#pragma once

#include <optional>

#include "core/stages/time_window.h"

namespace delvorin {

class Analysis;
struct StageBuffer;

struct RunInjection {
  bool Known = false;     // Start and End hold an injection (Start < End)
  bool Recorded = false;  // the file recorded it; otherwise it was found in the data
  double Start = 0;       // seconds, on the time axis of the loaded curves
  double End = 0;
};

// The injection of the loaded curves from their bulk steps: per curve the largest step and
// the largest one at least a fiftieth of the time range away from it (the earlier is the
// start), the median of each over the curves. Not Known when no curve shows two steps.
RunInjection FindInjectionInData(const StageBuffer& raw);

// The injection on the time axis of stage k's input: the loaded curves' axis, or the
// aligned axis (the injection starting at 0) once the input has been aligned.
struct InjectionSpan {
  double start;
  double end;
};
std::optional<InjectionSpan> InjectionOnInput(const Analysis& a, int k);

// The default window of page k (StageZero, StageCrop, StageAlign, StageSolvent, StageBound)
// for an input whose data run from first to last: start a, stop b and (solvent page) the
// injection end c. Nothing when the injection is unknown or the window would not lie inside
// the data; the caller then keeps to its fractions of the time range.
std::optional<TimeWindow> InjectionWindow(const Analysis& a, int k, double first, double last);

}  // namespace delvorin
