// Alignment (slot 4): every curve shifted in time so that its injection starts at 0. The
// injection time is found where the rise at the steepest segment inside the search window
// meets the zero line, placed between samples where the data put it, or set by hand curve
// by curve.
#pragma once

#include <memory>

namespace delvorin {

class Analysis;
class PipelineStep;

std::unique_ptr<PipelineStep> MakeAlignStep();

// The injection time of curve i of slot b, limited to the window; 0 for a flat curve. The
// rise at the steepest segment starting inside [start, stop] is traced back to response 0
// (see injection_onset.h); where it cannot be (a jump, no baseline before it), the time is
// where the line through the segment crosses response 0.
double SteepestSegmentTime(const Analysis& a, int b, int i, double start, double stop);

// Align page.
void AlignCheckClick(Analysis& a);
void StartAlignBoxChange(Analysis& a);
void StopAlignBoxChange(Analysis& a);
void AlignLineDragged(Analysis& a, bool startLine, double t);
// The browser moved (from oldPosition): the page shows the new curve's time and state.
void AlignUpDownClick(Analysis& a, int oldPosition);
void AutoCheckClick(Analysis& a);
// The injection time typed for the browsed curve.
void InjTimeBoxChange(Analysis& a);
// The injection-time arrows: up takes 0.1 s from the time, down adds it.
void InjTimeUpDownClick(Analysis& a, bool up);
void SingleCheckClick(Analysis& a);
// A double click on curve c of the aligned graph: browse it alone, or back to all curves.
void AlignPlotDoubleClick(Analysis& a, int c);

// The loaded curve the browser shows, or -1.
int BrowsedRawCurve(const Analysis& a);

}  // namespace delvorin
