// Zeroing (each curve less its mean over a baseline window, slot 2) and cropping (the
// points inside a time window, optionally averaged in time bins, slot 3), with the
// handlers of their pages.
#pragma once

#include <memory>

#include "core/pipeline_step.h"

namespace delvorin {

class Analysis;
class PipelineStep;

std::unique_ptr<PipelineStep> MakeZeroStep();
std::unique_ptr<PipelineStep> MakeCropStep();

// Zero page.
void ZeroCheckClick(Analysis& a);
void StartZeroBoxChange(Analysis& a);
void StopZeroBoxChange(Analysis& a);
// A time line of the page's input graph was dragged to t (start or stop line).
void ZeroLineDragged(Analysis& a, bool startLine, double t);

// Crop page.
void CropCheckClick(Analysis& a);
void CropAverageCheckClick(Analysis& a);
void StartCropBoxChange(Analysis& a);
void StopCropBoxChange(Analysis& a);
void CropSecondsBoxChange(Analysis& a);
void CropLineDragged(Analysis& a, bool startLine, double t);

}  // namespace delvorin
