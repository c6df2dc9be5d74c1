// Bound responses (slot 9): every sample curve becomes one record of nine values, its mean
// response over a window near the end of the injection with the window statistics, the
// concentration, the injection, analyte and flow cell, and per analyte and flow cell the
// largest response and a first dissociation-constant estimate (the starting values of the
// affinity fit).
//
// Record layout of curve c (PointCount 9, Capacity 9):
//   Y: [0] bound response (window mean), [1] largest response of the group (>= 0),
//      [2] sd in the window, [3] how far the response still moves (the window's slope
//      times the time since the injection began at 0; 0 when within noise), [4] sum,
//      [5] sum of squares, [6] half of [1], others 0
//   X: [0] concentration (M), [1] KD estimate of the group, [3] log10 concentration,
//      [6] = [1], others 0
//   PointFlags: [0] points in the window, [1] injection, [2] analyte, [3] flow cell, [4] the
//      injection step (1-based) of a single-cycle curve's record under "Each step", else 0
//   CurveFlags: colour, flow cell - 1 in bits 4..5, bits 8..17 of the input curve, and the
//      group (analyte - 1) * 4 + (flow cell - 1) from bit 18.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace delvorin {

class Analysis;
class PipelineStep;

std::unique_ptr<PipelineStep> MakeBoundStep();

inline constexpr int kBoundRecordSize = 9;

// Bound page.
void BoundCheckClick(Analysis& a);
// "Each step": single-cycle curves give one record per injection step (bound_steps.h).
void BoundPerStepCheckClick(Analysis& a);
void StartBoundBoxChange(Analysis& a);
void StopBoundBoxChange(Analysis& a);
void BoundLineDragged(Analysis& a, bool startLine, double t);
// The bound windows of the injection steps under "Each step", as the input graph draws
// them: each step's window ([start, stop]) of the first input curve with steps. Empty
// otherwise.
std::vector<std::pair<double, double>> BoundStepWindowLines(const Analysis& a);

// The pointer over record `record` of slot 9 (-1: beside the points): the record and its
// input curve are highlighted instead of the previous ones; returns the hint, the analyte's
// name and the concentration ("Analyte 1  [250nM]"), or "".
std::string BoundPlotMouseOver(Analysis& a, int record);
// A double click on record `record` (-1 beside the points) toggles the exclusion of its
// loaded curve from the affinity analysis. Returns the input curve the input graph shows
// alone (the curve now excluded), or -1 for all curves.
int BoundPlotDoubleClick(Analysis& a, int record);
// Copies every loaded curve's exclusion into slots 1 to 8 and runs the pipeline from the
// bound responses.
void PropagateExclusion(Analysis& a);

}  // namespace delvorin
