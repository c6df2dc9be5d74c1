// The kinetics options dialog's Steps tab and the Bulk RI tab's choice of one bulk jump per
// curve or per step. The dialog works on its own copy of the flow cell's steps
// (KineticsOptionsDialog::Steps); StepGrid shows one set of its rows at a time and is read
// back into it before anything else changes the copy; OK applies the copy to the flow cell.
#pragma once

#include <string>
#include <vector>

#include "core/control_registry.h"
#include "core/kinetics/kinetics_steps.h"

namespace delvorin {

class Analysis;
class CellTable;

// The message shown while Detect's guessed concentrations are not yet edited.
inline constexpr const char* kCheckStepConcentrations = "Check the step concentrations";
// Detect found no step in the data.
inline constexpr const char* kNoStepsFound = "No injection steps found in the data";

// The tab from the chosen flow cell (FillKineticsOptions calls it).
void FillStepsTab(Analysis& a);
// The rows typed into StepGrid, read into the dialog's copy (a cell whose text is still the
// one shown keeps its exact value). A changed concentration ends the request to check them.
void StoreStepGrid(Analysis& a);
// StepGrid and the warning from the dialog's copy.
void ShowStepGrid(Analysis& a);

void StepsAllButtonClick(Analysis& a);
void StepsSeparateButtonClick(Analysis& a);
// StepsCurveList chose another curve.
void StepsCurveListClick(Analysis& a);
// Detect: the shown rows from the data (step_rows_detect.h).
void DetectStepsButtonClick(Analysis& a);
void JumpPerCurveButtonClick(Analysis& a);
void JumpPerStepButtonClick(Analysis& a);

// OK: the dialog's copy becomes the flow cell's steps; a change clears the fit's green lamp.
void ApplyStepsTab(Analysis& a);

// The rows of a grid's body (rows 1..; columns 1 start, 2 end, 3 concentration) as shown for
// `shown`, read back: an empty row is left out, an unreadable time is NaN.
std::vector<StepRow> RowsOfStepGrid(const CellTable& grid, const std::vector<StepRow>& shown);
// What is wrong with a concentration cell of the Steps table, "" when nothing is.
std::string StepConcentrationCellError(const std::string& text);

// The tab's controls by name, each set as one visit of the dialog.
void RegisterStepsControls(ControlRegistry& r, ControlEntry (*visit)(ControlEntry));

}  // namespace delvorin
