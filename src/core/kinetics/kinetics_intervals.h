// The uncertainties of a flow cell's kinetic fit on the Kinetics page: the sds of the error
// model right after every fit that ends "Fit OK", the 95 % intervals with them when they
// cost little, otherwise from the Intervals button, with the fit's progress dialog and Stop.
#pragma once

#include "core/kinetics/kinetics_fit_run.h"

namespace delvorin {

class Analysis;

// Whether the intervals of flow cell fc cost no more than the page's IntervalCostLimit.
bool IntervalsCheap(const Analysis& a, int fc);

// Who may end the profiles early. The buttons' runs show progress and hand the host its
// events, so that Stop (or closing the window) is heard; a run inside the pipeline (a method
// read with its fits) never does: the host's events there could start another run, or
// change the analysis, half-way through this one. The intervals it computes cost little.
enum class IntervalStop { HostOrDisplay, Never };

// The sds of flow cell fc's fit (and, with `profiles`, its intervals), the display showing
// progress and its Stop (or the host's ProcessEvents) ending the profiles early unless
// `stop` is Never. Status is 0 when everything asked for was computed, 8 when stopped, -1
// when nothing was fitted.
FitRunResult ComputeFlowCellUncertainties(Analysis& a, int fc, bool profiles,
                                          FitProgressDisplay* display,
                                          IntervalStop stop = IntervalStop::HostOrDisplay);

// The Intervals button: the intervals of the chosen flow cell's fit, when it is current.
FitRunResult IntervalsButtonClick(Analysis& a, FitProgressDisplay* display);

// The values of flow cell fc changed: its intervals belong to them no more.
void ForgetKineticIntervals(Analysis& a, int fc);

}  // namespace delvorin
