// Estimate and Fit on the Kinetics page: initial values for the empty cells of the table,
// and a Levenberg-Marquardt fit of the chosen flow cell's curves that keeps the window
// alive through a progress display and can be stopped between iterations.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

class Analysis;

// What the progress display shows.
struct FitProgressState {
  std::string CycleLabel, CurveLabel, RsdLabel, StatusLabel;
  int GreenSevenths = 0;  // the green bar: sevenths of the status panel's width
  int CurveProgress = 0;  // 0..100
};

// The progress dialog, as the fit sees it.
class FitProgressDisplay {
 public:
  virtual ~FitProgressDisplay() = default;
  // The labels changed.
  virtual void ShowProgress(const FitProgressState& state) = 0;
  // The values in the records changed during the fit (a display update every UpdateCycles
  // iterations): the table, the lamp and the graphs follow the fit.
  virtual void FitValuesChanged() = 0;
  // The fit ended without success (or was stopped): the dialog shows "Close".
  virtual void FitFinished(int /*status*/) {}
};

// How the fit of one independent group of curves (fit_groups.h) ended.
struct FitGroupResult {
  std::vector<int> Positions;  // in the kinetics slot
  int Status = -1;             // the status of its last attempt, -1 when it was not fitted
  int Attempts = 0;
  int Iterations = 0;  // of its last attempt
};

// The fit of one flow cell: each group of linked curves is fitted on its own, in the order
// of their first curves. Status is 0 only when every group ended "Fit OK"; 8 when the user
// stopped the run (the groups after the stopped one are not fitted); otherwise the status of
// the first group, in that order, that did not end "Fit OK". Attempts and Iterations are the
// most any group took.
struct FitRunResult {
  int Status = -1;   // the summary above, -1 when nothing ran
  bool Ran = false;  // the engine ran at least once
  int Attempts = 0;
  int Iterations = 0;
  double Seconds = 0;  // wall time of the run: estimate, engine and uncertainties
  std::vector<FitGroupResult> Groups;
};

// The window's status line after a fit: "Fit OK after 12 iterations, 0.2 s", or the status
// text of a fit that failed ("Iteration limit reached after 40 iterations, 1.3 s"); empty
// when nothing ran.
std::string FitStatusLine(const FitRunResult& result);

// Estimates the values of the empty (digitless) parameter cells of the chosen flow cell's
// table and of the blocks already marked for estimation.
void EstimateActionExecute(Analysis& a);

// The fit of the chosen flow cell: estimate, then per group of linked curves up to two
// attempts of the engine (the second only with "Restart if stalled", after a failure other
// than a stop). Every curve of a fitted group gets GroupFitted and its group's status. Host's
// ProcessEvents runs after every report of the engine; the fit stops after the current
// iteration once FitRunning is cleared. `display` may be null.
FitRunResult RunFlowCellFit(Analysis& a, FitProgressDisplay* display);
// The Stop button.
void StopKineticFit(Analysis& a);
// The Fit button without a dialog: selects the flow cell's tab, shows the page, estimates
// and fits.
FitRunResult FitFlowCell(Analysis& a, int fc, FitProgressDisplay* display);

// The progress labels for one report of the engine (a, b, x, y), first and last being the
// positions being fitted; `chisqLabel` is the page's current ChisqLabel.
void UpdateFitProgress(FitProgressState& state, int a, int b, double x, int first, int last,
                       const std::string& chisqLabel);

}  // namespace delvorin
