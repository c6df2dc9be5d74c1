// Reference subtraction (slot 5): the reference flow cell's curve of the same injection is
// taken from every other curve, whole ("Curve") or only its bulk jump at the end of the
// injection ("Jump"). The reference flow cell's own curves leave the pipeline here.
#pragma once

#include <memory>

namespace delvorin {

class Analysis;
class PipelineStep;

std::unique_ptr<PipelineStep> MakeReferenceStep();

// The step of curve c of slot k at time t: the straight line fitted to the few points up
// to t - 2 s, less the line fitted to those from t + 2 s, both taken at t. 0 when either
// side has too few points.
double JumpAt(const Analysis& a, int k, int c, double t);

// The checked reference button's flow cell, 0 for "None".
int CheckedReferenceFlowCell(const Analysis& a);

// The reference that the data file records, chosen while the Ref page still has none: the
// button of flow cell fc checked and the stage switched on (the next run subtracts it).
// Nothing happens when a reference is chosen already, or when some injection has no curve on
// fc or no injection has a curve on another flow cell.
void ChooseRecordedReference(Analysis& a, int fc);

// Ref page.
void RefNoneButtonClick(Analysis& a);   // any of the five reference buttons
void CurveRefButtonClick(Analysis& a);  // "Curve" or "Jump"
void StopRefBoxChange(Analysis& a);
void RefLineDragged(Analysis& a, double t);
// Fits the buttons to the data when the page is shown: only flow cells with curves can be
// the reference, and with fewer than two flow cells there is none.
void RefPageShow(Analysis& a);

}  // namespace delvorin
