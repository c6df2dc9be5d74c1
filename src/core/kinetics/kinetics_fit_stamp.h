// Whether the constants of a flow cell's kinetic fit still belong to the curves at hand.
//
// A fit that ends with "Fit OK" notes a digest of what it read: the flow cell's curves of
// StageKinetics (their loaded curves, times and responses), every record's concentration,
// fit and link flags and the values it held fixed, and the flow cell's model and injection
// times. A later run of the pipeline below the kinetics stage (a window, a reference, a
// scale factor) gives other curves and so another digest: the constants are then stale,
// shown as an earlier fit's until the flow cell is fitted again. A run that gives the same
// curves (a graph property, an affinity option, the undo of the change) gives the same
// digest, and the fit is current again.
//
// Anything that changes the constants themselves (an estimate, a table edit, a new fit)
// forgets the note: the values are then no fit's results at all, which the lamp has always
// shown.
#pragma once

#include <array>
#include <cstdint>

namespace delvorin {

class Analysis;

// The digest of flow cell fc's fit input as it is now; never 0.
uint64_t KineticsInputDigest(const Analysis& a, int fc);

// A fit of flow cell fc ended with "Fit OK": its constants are results of the present input.
void NoteFittedInput(Analysis& a, int fc);
// The constants of flow cell fc are no longer a fit's results.
void ForgetFittedInput(Analysis& a, int fc);
// The fits read from a method were made on other curves than those loaded with it: every
// flow cell with fit results keeps them as an earlier fit's (stale until fitted again).
void MarkFitsOfOtherData(Analysis& a);

// Flow cell fc has a model and fit results, and they were fitted to other input than the
// present one.
bool KineticsFitStale(const Analysis& a, int fc);
// The same for flow cells 1 to 4 at once (index 0 unused).
std::array<bool, 5> StaleFlowCells(const Analysis& a);

// The end of the kinetics stage: a method's fits read just before (keepRead) are taken as
// fits of the present curves; then every flow cell's lamp (FitDone) shows whether its fit
// results belong to the present input.
void SettleFitDone(Analysis& a, bool keepRead);

// The Kinetics page of the chosen flow cell: when its constants are stale, every cell of
// the table after the labels is greyed, the lamp is red and ShownStale set ("refit
// needed"); otherwise the marks are taken off.
void ShowStaleRows(Analysis& a);
// The same where the caller knows whether the constants are stale (right after a fit, which
// has just noted or forgotten its input): the input's digest is not taken again.
void ShowStaleRows(Analysis& a, bool stale);

}  // namespace delvorin
