// The kinetics options dialog's model: the Begin, End, Bulk RI, Link and Options tabs, the
// filling from the chosen flow cell, the checks made on OK and the applying of the dialog.
#pragma once

#include <string>
#include <vector>

#include "core/cell_table.h"
#include "core/controls.h"
#include "core/kinetics/kinetics_steps.h"

namespace delvorin {

class Analysis;

enum KineticsOptionsTab {
  BeginTab = 0,
  EndTab = 1,
  BulkTab = 2,
  LinkTab = 3,
  OptionsTab = 4,
  StepsTab = 5
};

struct KineticsOptionsDialog {
  // One row per modelled curve of the flow cell, the same row in every grid. Column 0 holds
  // the curve's number (loaded curve + 1), 1 "Inj", 2 "Curve", then the values.
  CellTable BeginGrid{4, 1};
  CellTable EndGrid{4, 1};
  CellTable BulkGrid{4, 1};
  CellTable LinkGrid{7, 1};  // k^m, k^a, k^d, R^m: the target's number when linked
  // "All" disables the tab's grid, "Separate" enables it.
  bool BeginGridEnabled = true;
  bool EndGridEnabled = true;

  RadioButton BeginAllButton{true};
  RadioButton BeginSeparateButton;
  RadioButton EndAllButton{true};
  RadioButton EndSeparateButton;
  EditBox BeginAllBox;
  EditBox EndAllBox;
  CheckBox FitStartCheck;
  CheckBox FitStopCheck;

  EditBox MaxRateBox;    // "Rate upper limit"
  EditBox MaxChangeBox;  // "End chisq change"
  EditBox MaxItersBox;   // "Max number iterations"
  EditBox UpdateBox;     // "Update display (cycles)"
  CheckBox RestartKinCheck;
  CheckBox NormalizeCheck;
  CheckBox ZeroConcKinCheck;

  // The Steps tab (kinetics_steps_tab.h): the dialog's own copy of the flow cell's steps,
  // applied on OK. StepGrid shows the rows of the flow cell ("All") or of the curve chosen
  // in StepsCurveList ("Separate"): column 1 start, 2 end, 3 concentration.
  FlowCellSteps Steps;
  CellTable StepGrid{4, kMaxSteps + 1};
  RadioButton StepsAllButton{true};
  RadioButton StepsSeparateButton;
  ListBox StepsCurveList;        // the flow cell's curves, "Separate" only
  std::vector<int> StepsCurves;  // the loaded curve of each item of StepsCurveList
  int StepsShownCurve = -1;      // the curve whose rows StepGrid shows, -1 the flow cell's
  EditBox StepsWarningLabel{"", true, false};
  // Bulk RI: one bulk jump per curve or one per step of a single-cycle curve.
  RadioButton JumpPerCurveButton{true};
  RadioButton JumpPerStepButton;

  int ActiveTab = BeginTab;
};

// The grid the dialog's Fix and Float act on: BeginGrid on Begin, EndGrid on End, BulkGrid
// on any other tab.
CellTable& ActiveFixGrid(KineticsOptionsDialog& dialog);

// Fills the dialog from the chosen flow cell, before it is shown. The four grids' selection
// events are the dialog's own from then on: a row with a selected cell shows its curve bold
// in the kinetics graph.
void FillKineticsOptions(Analysis& a);

// "All" enables the tab's box and "Fit" check and disables its grid; "Separate" the reverse.
void BeginAllButtonClick(Analysis& a);
void BeginSeparateButtonClick(Analysis& a);
void EndAllButtonClick(Analysis& a);
void EndSeparateButtonClick(Analysis& a);

// The dialog's Fix (true) or Float over the selected cells of the active tab's grid.
void KineticsOptionsFix(Analysis& a, bool fix);

// The check made on OK: "" when the links are valid, otherwise the message shown with the
// caption "Link error" (and the Link tab becomes the active one).
std::string CheckKineticLinks(Analysis& a);

// Applies the dialog after OK (the caller then rebuilds the Kinetics page).
void ApplyKineticsOptions(Analysis& a);

// The dialog closed, with OK or Cancel: the picked curves lose their emphasis and the
// result stage is recomputed.
void CloseKineticsOptions(Analysis& a);

// The dialog's fallback numbers for texts that are not numbers.
inline constexpr double kDefaultRateLimit = 1e9;
inline constexpr double kDefaultEndChisqChange = 1e-4;
inline constexpr int kDefaultMaxIterations = 40;
inline constexpr int kDefaultUpdateCycles = 1;

}  // namespace delvorin
