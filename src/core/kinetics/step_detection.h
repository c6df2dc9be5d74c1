// Finding the injection steps of a single-cycle curve in its data. Each injection steps the
// response up as it starts (the bulk refractive index of the sample, and binding) and down as
// it ends; on a reference flow cell the steps are nearly square. The edges are the runs of
// sample-to-sample changes well above the curve's noise; an edge counts as a start or an end
// only when the response level after it differs from the level before it in the same sense,
// so that a spike at an injection edge (up and straight back down) adds no step. Each start
// and end is then placed between its samples as the alignment places an injection start
// (injection_onset.h).
#pragma once

#include <span>
#include <vector>

#include "core/stages/injection_onset.h"

namespace delvorin {

// A step found in a curve: its start and end (s), on the curve's own time axis.
struct FoundStep {
  double Start = 0;
  double End = 0;
};

// The steps of a curve's visible points in time order, at most kMaxSteps, in time order.
// A start without an end before the data end is left out. Empty for fewer than ten points.
std::vector<FoundStep> FindResponseSteps(const CurvePoints& c);

// The segment (points j, j+1) of the first edge of the curve that changes the response in
// the sense of the segment `steepest` (the steepest of the curve), at the steepest segment
// of that edge's first few: the first injection of a single-cycle curve, which need not be
// the steepest. `steepest` itself when no such edge comes before it.
int FirstStepSegment(const CurvePoints& c, int steepest);

}  // namespace delvorin
