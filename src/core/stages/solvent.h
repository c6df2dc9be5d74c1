// Solvent correction (slot 6): the solvent calibration injections (concentration code
// "dmso") give, per sample flow cell, pairs of window means: x from the reference flow cell,
// y from the reference-subtracted sample flow cell. A line or parabola through them is the
// calibration; every sample and blank is corrected by the calibration taken at its own
// injection's reference response, from time 0 to the end of the injection. The standards
// and the reference flow cell's curves leave the pipeline here.
#pragma once

#include <memory>
#include <string>

namespace delvorin {

class Analysis;
class PipelineStep;

std::unique_ptr<PipelineStep> MakeSolventStep();

// The calibration of sample flow cell fc (1..4) at reference response x; 0 when the flow
// cell has none.
double EvaluateCalibration(const Analysis& a, int fc, double x);

// Fits the calibration of every sample flow cell from the standards lists (pairs by
// position with the reference list; rejected and excluded standards left out). A flow cell
// with no more pairs than the fit order gets none. Throws when a list holds more standards
// than the reference list; false when a fit failed (the message has been shown).
bool FitFlowCellCalibrations(Analysis& a);

// Standards from another method file ("File"). Reading a method file belongs to the
// method file's reader, which sits above the core: it installs itself here. The reader
// fills a.Standards (lists and fit order) and may set the page's window; on failure it has
// told the user why and left the standards as they were.
inline constexpr const char* kLoadStandardsCaption = "Load Standards Error";
inline constexpr const char* kStandardsFileOpenFailure = "Could not open standards file";
inline constexpr const char* kNoStandardsInFile = "No DMSO standards in that file";
inline constexpr const char* kWrongReferenceInFile = "Wrong reference cell in that file";
using StandardsFileReader = bool (*)(Analysis& a, const std::string& path);
void SetStandardsFileReader(StandardsFileReader reader);
// Reads the standards of the method file at path with the installed reader (without one,
// the file cannot be opened). True when the standards were taken.
bool LoadStandardsFile(Analysis& a, const std::string& path);
// Whether any list holds a standard.
bool HasAnyStandard(const Analysis& a);

// Dmso page.
void DMSOGroupClick(Analysis& a);
void DMSOFileButtonClick(Analysis& a);
void DMSOFileBoxChange(Analysis& a);
void StartDMSOBoxChange(Analysis& a);
void StopDMSOBoxChange(Analysis& a);
void InjEndBoxChange(Analysis& a);
// A time line of the page's input graph was dragged (0 start, 1 stop, 2 injection end).
void DmsoLineDragged(Analysis& a, int line, double t);

// The standard chart's mouse. A move to (x, y) in chart pixels highlights the standard or
// sample marker drawn nearest (within a squared distance below 20) and returns the hint
// ("Sample B3 Fc2"), or "" with no highlight. True in `changed` when a highlight changed.
std::string StandardGraphMouseMove(Analysis& a, int x, int y, bool& changed);
// A double click toggles the exclusion of the highlighted standards of the flow cells the
// selector shows and runs the correction again. True when anything changed.
bool StandardGraphDblClick(Analysis& a);

}  // namespace delvorin
