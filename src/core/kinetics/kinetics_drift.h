// The Kinetics page's "Drift" check: whether the curves of a flow cell carry their own
// baseline drift, d (t - ts) after the injection start, beside whatever model they take.
// The check shows the records of the chosen flow cell, so that a method file, which keeps
// the records, keeps it too.
#pragma once

namespace delvorin {

class Analysis;

// Whether the curves of flow cell fc drift: a drift free, or fixed at a value other than 0.
bool FlowCellDrifts(const Analysis& a, int fc);

// Frees the drift of every curve of flow cell fc, starting at 0 (on), or fixes it at 0 and
// clears it, so that the records save as they would without it (off). A curve that already
// drifts keeps its drift.
void SetFlowCellDrift(Analysis& a, int fc, bool on);

// KinDriftCheck was clicked: the chosen flow cell's curves follow it.
void KinDriftCheckClick(Analysis& a);

}  // namespace delvorin
