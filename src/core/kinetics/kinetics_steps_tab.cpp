/*
 * Runs the Steps tab of the kinetics options dialog on the dialog's copy of the chosen flow cell's
 * steps. FillStepsTab makes that copy and builds a grid with one body row per possible step. Every
 * handler that changes which rows the grid shows first calls StoreStepGrid to read the typed cells
 * back into the copy, then changes the copy, then ShowStepGrid redraws. Skipping the store would
 * lose what was typed. ApplyStepsTab writes the copy to the flow cell, keeping its SingleCycle
 * flag. RegisterStepsControls exposes the tab's controls by name.
 */
#include "core/kinetics/kinetics_steps_tab.h"

#include <cmath>
#include <cstring>

#include "core/analysis.h"
#include "core/cell_checks.h"
#include "core/concentration_unit.h"
#include "core/control_builders.h"
#include "core/kinetics/kinetics_options.h"
#include "core/kinetics/kinetics_support.h"
#include "core/kinetics/step_rows_detect.h"
#include "core/scheme.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// Column 0 holds the row numbers and row 0 the headings, so grid row r shows rows[r-1].
constexpr int kStartCol = 1, kEndCol = 2, kConcCol = 3;

KineticsOptionsDialog& StepsDialog(Analysis& a) {
  return a.Page.KineticsOptions;
}

std::string StepTimeText(double t) {
  return std::isfinite(t) ? KineticsTimeText(t) : std::string();
}

// A time cell read back: the shown row's exact value while the text is the one shown.
double TimeOfCell(const std::string& text, const StepRow* shown, double StepRow::*field) {
  // The shown text is the time as KineticsTimeText rounds it. While the cell still holds exactly
  // that text, the exact double is kept, so opening the tab and applying it changes no time.
  // Edited text is parsed, giving NaN when it cannot be read.
  if (shown && text == StepTimeText(shown->*field)) return shown->*field;
  return ParseNumber(text, NAN);
}

bool SameTime(double x, double y) {
  // Bitwise comparison: two NaN times count as equal, so an unreadable cell left as it was does
  // not look changed, while 0.0 and -0.0 differ.
  return std::memcmp(&x, &y, sizeof x) == 0;
}

bool SameRows(const std::vector<StepRow>& x, const std::vector<StepRow>& y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (!SameTime(x[i].Start, y[i].Start) || !SameTime(x[i].End, y[i].End) ||
        x[i].Concentration != y[i].Concentration)
      return false;
  return true;
}

// The rows StepGrid shows now: the flow cell's, or the shown curve's own (else the flow
// cell's, which a curve without its own rows takes).
const std::vector<StepRow>& ShownRows(const KineticsOptionsDialog& d) {
  return d.StepsShownCurve >= 0 ? d.Steps.RowsOf(d.StepsShownCurve) : d.Steps.Rows;
}

void SetShownRows(KineticsOptionsDialog& d, std::vector<StepRow> rows) {
  if (d.StepsShownCurve < 0) {
    d.Steps.Rows = std::move(rows);
    return;
  }
  // A curve only viewed keeps taking the flow cell's rows.
  const bool own = d.Steps.CurveRows.count(d.StepsShownCurve) != 0;
  // Storing such rows would pin a copy that no longer follows later edits of the flow cell's rows.
  // Example: viewing curve 3 under Separate without changing anything leaves CurveRows without key
  // 3.
  if (!own && SameRows(rows, d.Steps.Rows)) return;
  d.Steps.CurveRows[d.StepsShownCurve] = std::move(rows);
}

// The curve whose rows the grid shows, from the buttons and the list.
void ChooseShownCurve(KineticsOptionsDialog& d) {
  // -1 selects the flow cell's rows; it stays so under All or when the list has no valid
  // selection.
  d.StepsShownCurve = -1;
  const int i = d.StepsCurveList.ItemIndex;
  if (!d.Steps.ForAll && i >= 0 && Index(i) < d.StepsCurves.size())
    d.StepsShownCurve = d.StepsCurves[Index(i)];
  d.StepsCurveList.Enabled = !d.Steps.ForAll;
}

void FillCurveList(Analysis& a, int fc) {
  KineticsOptionsDialog& d = StepsDialog(a);
  const CurveInfo& info = a.Store.Info();
  // The curves that reach the kinetics stage, whether or not a model is chosen yet.
  const StageBuffer& slot = a.Store.Slot(a.Store.FindInputStage(StageKinetics));
  const int chosen = d.StepsCurveList.ItemIndex;
  d.StepsCurveList.Items.clear();
  d.StepsCurves.clear();
  for (int q = 0; slot.Allocated() && q < slot.CurveCount; ++q) {
    const int c = LoadedCurveAt(slot, info, q);
    if (c < 0 || FlowCellOf(info, c) != fc) continue;
    d.StepsCurves.push_back(c);
    // The list shows the loaded curve 1-based: index 3 is listed as "4: " followed by its
    // concentration text.
    d.StepsCurveList.Items.push_back(std::to_string(c + 1) + ": " +
                                     ConcentrationText(a, ConcentrationOf(info, c)));
  }
  const int n = static_cast<int>(d.StepsCurves.size());
  // The previous selection is kept while still in range, else the first item. With an empty list
  // this gives 0, which ChooseShownCurve's size check ignores.
  d.StepsCurveList.ItemIndex = chosen >= 0 && chosen < n ? chosen : 0;
}

void ChooseAll(Analysis& a, bool all) {
  KineticsOptionsDialog& d = StepsDialog(a);
  // The grid still shows the rows of the old mode, so they are stored before ForAll changes.
  StoreStepGrid(a);
  d.Steps.ForAll = all;
  d.StepsAllButton.Checked = all;
  d.StepsSeparateButton.Checked = !all;
  ChooseShownCurve(d);
  ShowStepGrid(a);
}

template <auto member>
auto& StepField(Analysis& a) {
  return a.Page.KineticsOptions.*member;
}

void ChooseJump(Analysis& a, bool perStep) {
  KineticsOptionsDialog& d = StepsDialog(a);
  d.Steps.JumpPerStep = perStep;
  d.JumpPerStepButton.Checked = perStep;
  d.JumpPerCurveButton.Checked = !perStep;
}

std::string StepCellText(const Analysis& a, std::string_view name) {
  const auto cell = ParseCellName(name);
  const KineticsPage& page = a.Page.Kinetics;
  // This reads the flow cell's applied steps, not the dialog's copy. It picks the curve as
  // ChooseShownCurve does, but uses the applied ForAll.
  const FlowCellSteps& steps = page.Settings(page.FlowCell()).Steps;
  const KineticsOptionsDialog& d = a.Page.KineticsOptions;
  const int i = d.StepsCurveList.ItemIndex;
  const int curve =
      !steps.ForAll && i >= 0 && Index(i) < d.StepsCurves.size() ? d.StepsCurves[Index(i)] : -1;
  const std::vector<StepRow>& rows = steps.RowsOf(curve);
  // A name that does not parse, or a row beyond the rows present, gives empty text.
  if (!cell || cell->row < 1 || Index(cell->row) > rows.size()) return {};
  const StepRow& row = rows[Index(cell->row - 1)];
  switch (cell->col) {
    case kStartCol:
      return StepTimeText(row.Start);
    case kEndCol:
      return StepTimeText(row.End);
    case kConcCol:
      return row.Concentration;
    default:
      return {};
  }
}

}  // namespace

std::string StepConcentrationCellError(const std::string& text) {
  // A blank cell is not an error; the row is simply empty.
  if (text.find_first_not_of(" \t") == std::string::npos) return {};
  // A top of 1.0 only tests that the text can be read; the scaled value is not used.
  if (std::isfinite(StepConcentration(text, 1.0))) return {};
  return "'" + text +
         "' is not a fraction or a concentration\nType a fraction of the injection's "
         "concentration (0.25, 1) or a concentration (12.5n, 2 uM).\nUntil then the step is "
         "left out.";
}

std::vector<StepRow> RowsOfStepGrid(const CellTable& grid, const std::vector<StepRow>& shown) {
  std::vector<StepRow> rows;
  for (int r = 1; r < grid.RowCount(); ++r) {
    const std::string& start = grid.Text(kStartCol, r);
    const std::string& end = grid.Text(kEndCol, r);
    const std::string& conc = grid.Text(kConcCol, r);
    // A fully blank row is dropped, so gaps close up. Example: with grid rows 1 and 3 filled, two
    // rows are kept and the second shows as grid row 2 next time.
    if (start.empty() && end.empty() && conc.empty()) continue;
    const StepRow* before = Index(r - 1) < shown.size() ? &shown[Index(r - 1)] : nullptr;
    rows.push_back(
        {TimeOfCell(start, before, &StepRow::Start), TimeOfCell(end, before, &StepRow::End), conc});
  }
  return rows;
}

void StoreStepGrid(Analysis& a) {
  KineticsOptionsDialog& d = StepsDialog(a);
  // This is a copy, because SetShownRows may replace the vector that ShownRows refers to.
  const std::vector<StepRow> shown = ShownRows(d);
  std::vector<StepRow> rows = RowsOfStepGrid(d.StepGrid, shown);
  for (int r = 1; r < d.StepGrid.RowCount(); ++r) {
    const std::string before =
        Index(r - 1) < shown.size() ? shown[Index(r - 1)].Concentration : std::string();
    // Any concentration cell that differs from the shown text ends the check request, a cleared
    // cell included.
    if (d.StepGrid.Text(kConcCol, r) != before) d.Steps.CheckConcentrations = false;
  }
  SetShownRows(d, std::move(rows));
  d.StepsWarningLabel.Visible = d.Steps.CheckConcentrations;
  if (d.Steps.CheckConcentrations) d.StepsWarningLabel.Text = kCheckStepConcentrations;
}

void ShowStepGrid(Analysis& a) {
  KineticsOptionsDialog& d = StepsDialog(a);
  CellTable& grid = d.StepGrid;
  const std::vector<StepRow>& rows = ShownRows(d);
  // Every body row is written, so grid rows beyond the list are blanked.
  for (int r = 1; r < grid.RowCount(); ++r) {
    const StepRow* row = Index(r - 1) < rows.size() ? &rows[Index(r - 1)] : nullptr;
    grid.SetText(kStartCol, r, row ? StepTimeText(row->Start) : std::string());
    grid.SetText(kEndCol, r, row ? StepTimeText(row->End) : std::string());
    grid.SetText(kConcCol, r, row ? row->Concentration : std::string());
  }
  d.StepsWarningLabel.Visible = d.Steps.CheckConcentrations;
  d.StepsWarningLabel.Text = d.Steps.CheckConcentrations ? kCheckStepConcentrations : "";
}

void FillStepsTab(Analysis& a) {
  KineticsOptionsDialog& d = StepsDialog(a);
  const int fc = a.Page.Kinetics.FlowCell();
  d.Steps = a.Page.Kinetics.Settings(fc).Steps;
  CellTable& grid = d.StepGrid;
  grid.ClearSelection();
  grid.ClearAll();
  // Four columns (the row numbers plus three) and kMaxSteps body rows below the heading row.
  grid.SetSize(4, kMaxSteps + 1);
  grid.SetText(kStartCol, 0, "Start (s)");
  grid.SetText(kEndCol, 0, "End (s)");
  grid.SetText(kConcCol, 0, "Conc");
  for (int r = 1; r <= kMaxSteps; ++r) grid.SetText(0, r, std::to_string(r));
  // Concentration cells are checked as fraction or concentration; time cells as plain numbers.
  grid.CellCheck = [](const CellTable&, int col, int, const std::string& text) {
    return col == kConcCol ? StepConcentrationCellError(text) : NumberCellError(text);
  };
  d.StepsAllButton.Checked = d.Steps.ForAll;
  d.StepsSeparateButton.Checked = !d.Steps.ForAll;
  ChooseJump(a, d.Steps.JumpPerStep);
  // The list must be filled before ChooseShownCurve, which reads its ItemIndex and StepsCurves.
  FillCurveList(a, fc);
  ChooseShownCurve(d);
  ShowStepGrid(a);
}

void StepsAllButtonClick(Analysis& a) {
  ChooseAll(a, true);
}

void StepsSeparateButtonClick(Analysis& a) {
  ChooseAll(a, false);
}

void StepsCurveListClick(Analysis& a) {
  StoreStepGrid(a);
  ChooseShownCurve(StepsDialog(a));
  ShowStepGrid(a);
}

void DetectStepsButtonClick(Analysis& a) {
  KineticsOptionsDialog& d = StepsDialog(a);
  // The typed cells are stored first so Detect receives them through ShownRows.
  StoreStepGrid(a);
  const DetectedStepRows found =
      DetectStepRows(a, a.Page.Kinetics.FlowCell(), d.StepsShownCurve, ShownRows(d));
  // When nothing is found, the rows and the check request stay as they were.
  if (found.Rows.empty()) {
    d.StepsWarningLabel.Text = kNoStepsFound;
    d.StepsWarningLabel.Visible = true;
    return;
  }
  // Found rows are stored for the shown curve even if it had no rows of its own before.
  if (d.StepsShownCurve < 0)
    d.Steps.Rows = found.Rows;
  else
    d.Steps.CurveRows[d.StepsShownCurve] = found.Rows;
  // Here the request can only be raised; only an edited concentration ends it.
  d.Steps.CheckConcentrations = d.Steps.CheckConcentrations || found.Guessed;
  ShowStepGrid(a);
}

void JumpPerCurveButtonClick(Analysis& a) {
  ChooseJump(a, false);
}

void JumpPerStepButtonClick(Analysis& a) {
  ChooseJump(a, true);
}

void ApplyStepsTab(Analysis& a) {
  KineticsOptionsDialog& d = StepsDialog(a);
  StoreStepGrid(a);
  KineticsCellSettings& cell = a.Page.Kinetics.Settings(a.Page.Kinetics.FlowCell());
  FlowCellSteps steps = d.Steps;
  // SingleCycle is the page's setting, so applying the tab never changes it.
  steps.SingleCycle = cell.Steps.SingleCycle;
  const bool changed = steps.ForAll != cell.Steps.ForAll ||
                       steps.JumpPerStep != cell.Steps.JumpPerStep ||
                       !SameRows(steps.Rows, cell.Steps.Rows) ||
                       steps.CurveRows.size() != cell.Steps.CurveRows.size();
  bool curvesChanged = false;
  for (const auto& [curve, rows] : steps.CurveRows) {
    const auto it = cell.Steps.CurveRows.find(curve);
    curvesChanged =
        curvesChanged || it == cell.Steps.CurveRows.end() || !SameRows(rows, it->second);
  }
  // The fit was made with other steps: its lamp goes out while the curves are single cycle.
  if ((changed || curvesChanged) && steps.SingleCycle) cell.FitDone = false;
  cell.Steps = std::move(steps);
}

void RegisterStepsControls(ControlRegistry& r, ControlEntry (*visit)(ControlEntry)) {
  using D = KineticsOptionsDialog;
  const std::vector<ControlAccess<RadioButton>> all = {StepField<&D::StepsAllButton>,
                                                       StepField<&D::StepsSeparateButton>};
  const std::vector<ControlAccess<RadioButton>> jump = {StepField<&D::JumpPerCurveButton>,
                                                        StepField<&D::JumpPerStepButton>};
  r.Add("StepsAllButton", visit(RadioButtonControl("StepsAllButton", all, 0, StepsAllButtonClick)));
  r.Add("StepsSeparateButton",
        visit(RadioButtonControl("StepsSeparateButton", all, 1, StepsSeparateButtonClick)));
  r.Add("JumpPerCurveButton",
        visit(RadioButtonControl("JumpPerCurveButton", jump, 0, JumpPerCurveButtonClick)));
  r.Add("JumpPerStepButton",
        visit(RadioButtonControl("JumpPerStepButton", jump, 1, JumpPerStepButtonClick)));
  r.Add("StepsCurveList", visit(ListBoxControl("StepsCurveList", StepField<&D::StepsCurveList>,
                                               StepsCurveListClick)));
  ControlEntry detect;
  detect.kind = ControlKind::EditBox;
  // Setting DetectStepsButton to any value presses Detect; reading it gives empty text.
  detect.set = [](Analysis& a, std::string_view, std::string_view) {
    DetectStepsButtonClick(a);
    return std::string();
  };
  detect.get = [](const Analysis&, std::string_view) { return std::string(); };
  r.Add("DetectStepsButton", visit(detect));
  // StepGrid[A1] is the first row's start (column A is the first after the row numbers).
  ControlEntry grid =
      TableCellControl(StepField<&D::StepGrid>, "lies outside the table (A1 to C20)");
  // Read without opening the dialog: the cell as it would show the chosen flow cell's steps.
  grid.get = [](const Analysis& a, std::string_view name) { return StepCellText(a, name); };
  r.Add("StepGrid", visit(grid));
}

}  // namespace delvorin
