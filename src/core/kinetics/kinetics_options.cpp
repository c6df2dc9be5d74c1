/*
 * Backs the kinetics options dialog. FillKineticsOptions copies the chosen flow cell's settings,
 * fit control and per-curve blocks into the dialog's grids and boxes. The All and Separate buttons
 * switch between the common-time boxes and the per-curve grids. ApplyKineticsOptions writes
 * everything back once CheckKineticLinks has passed. The four per-curve grids share their rows:
 * row 0 holds the titles and each later row one modelled curve. Its one-based number in column 0
 * is how Apply, the link check and the selection handlers find the curve again.
 * CloseKineticsOptions ends both OK and Cancel by clearing selections and rerunning the pipeline
 * from the result stage.
 */
#include "core/kinetics/kinetics_options.h"
#include "core/units.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/kinetics/kinetics_drift.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/kinetics/kinetics_steps_tab.h"
#include "core/kinetics/kinetics_support.h"
#include "core/pages/compound_handlers.h"
#include "core/scheme.h"
#include "fit/model_description.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// The value column of the Begin, End and Bulk RI grids, after the number, Inj and Curve columns.
constexpr int kValueCol = 3;
// The Bulk RI tab's column of each curve's drift, there while the flow cell's curves drift.
constexpr int kDriftCol = 4;
// LinkGrid columns from 3 on link the row constants of the models, in block order.
constexpr int kFirstLinkCol = 3;

// Leaves only the title row, one column per title; the Inj and Curve columns become read-only.
// FillKineticsOptions adds the curve rows afterwards.
void ResetGrid(CellTable& grid, const std::vector<const char*>& titles) {
  grid.ClearSelection();
  grid.ClearAll();
  grid.SetSize(static_cast<int>(titles.size()), 1);
  int col = 0;
  for (const char* title : titles) grid.SetText(col++, 0, title);
  grid.SetReadOnlyCol(1, true);
  grid.SetReadOnlyCol(2, true);
}

std::string ExponentText(double v) {
  char text[64];
  // Two decimals in exponent form, so the default rate limit 1e9 shows as "1.00e+09".
  std::snprintf(text, sizeof text, "%.2e", v);
  return text;
}

// The Link tab's title of a row constant, as the first model with it names it.
const char* LinkTitleOf(int block) {
  // The first model in KineticModels order that has the block gives the title; when no model has
  // it, the title is empty.
  for (const KineticModelDescription* m : KineticModels())
    if (const ModelParameter* p = m->Parameter(block)) return p->LinkTitle;
  return "";
}

// Whether the record's model has the block.
bool ModelHasBlock(const TCurveKinetics& r, int block) {
  const KineticModelDescription* model = ModelOf(r);
  return model != nullptr && model->Has(block);
}

// The "Inj" text of an injection: the row and column titles of its cell in the Data
// page's injection table.
std::string InjectionText(const Analysis& a, int injection) {
  const CellTable& scheme = a.Page.Data.SchemeGrid;
  const CellPos cell = InjectionCell(injection, a.Page.Data.Rows());
  // The row title (column 0) and the column title (row 0) are joined with no separator.
  return scheme.Text(0, cell.row) + scheme.Text(cell.col, 0);
}

// A value cell from its block: the block's text (made from the value when empty) and the
// fixed mark of a block that is not free.
void FillValueCell(CellTable& grid, int row, ParameterBlock& block, int col = kValueCol) {
  // A block with an empty text gets one made from its value first, so its cell never shows blank.
  if (block.Text[0] == '\0') SetBlockValueText(block);
  grid.SetText(col, row, block.Text);
  grid.SetFitFixed(col, row, block.Fit == 0);
}

void FillRow(Analysis& a, int row, int curve) {
  KineticsOptionsDialog& d = a.Page.KineticsOptions;
  const CurveInfo& info = a.Store.Info();
  // A curve past the end of the Injection list is given injection 0 rather than being read out of
  // range.
  const int injection = Index(curve) < info.Injection.size() ? info.Injection[Index(curve)] : 0;
  const std::string number = std::to_string(curve + 1);
  const std::string inj = InjectionText(a, injection);
  const std::string text = ConcentrationText(a, ConcentrationOf(info, curve)) + " " +
                           AnalyteNameOfInjection(a, injection);
  for (CellTable* grid : {&d.BeginGrid, &d.EndGrid, &d.BulkGrid, &d.LinkGrid}) {
    grid->SetText(0, row, number);
    grid->SetText(1, row, inj);
    grid->SetText(2, row, text);
  }
  TCurveKinetics& r = a.Store.Info().Kinetics[Index(curve)];
  FillValueCell(d.BeginGrid, row, r.Block(BlockStart));
  FillValueCell(d.EndGrid, row, r.Block(BlockStop));
  FillValueCell(d.BulkGrid, row, r.Block(BlockJump));
  // BulkGrid has this column only when ResetGrid gave it the drift title, that is when the flow
  // cell drifts.
  if (d.BulkGrid.ColCount() > kDriftCol)
    FillValueCell(d.BulkGrid, row, r.Block(BlockDrift), kDriftCol);
  const std::span<const int> linkBlocks = RowConstantBlocks();
  for (size_t k = 0; k < linkBlocks.size(); ++k) {
    const int col = kFirstLinkCol + static_cast<int>(k);
    const ParameterBlock& b = r.Block(linkBlocks[k]);
    // Link cells of blocks the record's model lacks are blocked. A free block leaves its cell
    // empty; a linked one shows its target as a one-based number, the same numbering as column 0.
    if (!ModelHasBlock(r, linkBlocks[k]))
      d.LinkGrid.SetBlocked(col, row, true);
    else if (b.Linked)
      d.LinkGrid.SetText(col, row, std::to_string(b.LinkTarget + 1));
  }
}

// A number typed into an Options box, read strictly (the whole text, with the locale's
// decimal separator); a text that is not a finite number gives fallback.
double StrictNumber(const std::string& text, double fallback) {
  // For example, " 1e5 " gives 1e5, while "1e5x" (text left over), "1e400" (ERANGE), "inf" (not
  // finite) and a blank text all give the fallback.
  const size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return fallback;
  const size_t b = text.find_last_not_of(" \t") + 1;
  const std::string trimmed = text.substr(a, b - a);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(trimmed.c_str(), &end);
  if (end != trimmed.c_str() + trimmed.size() || errno == ERANGE || !std::isfinite(v))
    return fallback;
  return v;
}

void SetAllOrSeparate(EditBox& box, CheckBox& fit, bool& gridEnabled, bool all) {
  box.Enabled = all;
  fit.Enabled = all;
  gridEnabled = !all;
}

// Copies a value cell into its block when the text changed; the fit flag follows the
// cell's fixed mark when setFit.
void ApplyValueCell(const CellTable& grid, int row, ParameterBlock& block, bool setFit,
                    int col = kValueCol) {
  const std::string& text = grid.Text(col, row);
  // Only a changed text is parsed again, so an untouched cell leaves the block's Value as it is. A
  // fixed mark gives Fit 0, no mark gives 1.
  if (text != block.Text) {
    SetBlockText(block, text);
    block.Value = ParseNumber(text, 0);
  }
  if (setFit) block.Fit = grid.FitFixed(col, row) ? 0 : 1;
}

void ApplyLinks(Analysis& a, int row, int curve) {
  const CellTable& grid = a.Page.KineticsOptions.LinkGrid;
  CurveInfo& info = a.Store.Info();
  const std::span<const int> linkBlocks = RowConstantBlocks();
  for (size_t k = 0; k < linkBlocks.size(); ++k) {
    const int block = linkBlocks[k];
    TCurveKinetics& r = info.Kinetics[Index(curve)];
    if (!ModelHasBlock(r, block)) continue;
    // The cell is one-based: an empty or non-numeric text reads as 0 and so gives -1. A number
    // that names no loaded curve also unlinks.
    int t = WholeNumber(grid.Text(kFirstLinkCol + static_cast<int>(k), row), 0) - 1;
    if (!IsLoadedCurve(info, t)) t = -1;
    ParameterBlock& b = r.Block(block);
    const bool linked = t >= 0;
    // A change is a flip of the linked state, or a new target for a link whose old target is known
    // (0 or more). A linked block with a negative old target counts as unchanged.
    const bool changed =
        (b.Linked != 0) != linked || (linked && b.LinkTarget >= 0 && t != b.LinkTarget);
    // LinkChanged is called before LinkTarget and Linked are overwritten, so it still sees the
    // block's old link. For example, a block linked to curve 4 whose cell now says 6 is reported
    // with t = 5.
    if (changed) LinkChanged(a, curve, block, t);
    b.LinkTarget = t;
    b.Linked = linked ? 1 : 0;
  }
}

// A row of the dialog shows its curve bold in the kinetics graph while one of its cells is
// selected in any of the four grids (they have the same rows).
void HighlightRow(Analysis& a, int row) {
  KineticsOptionsDialog& d = a.Page.KineticsOptions;
  bool selected = false;
  // Every column of the row in all four grids is checked, so a selection anywhere keeps the curve
  // bold.
  for (const CellTable* grid : {&d.BeginGrid, &d.EndGrid, &d.BulkGrid, &d.LinkGrid})
    for (int col = 0; col < grid->ColCount(); ++col)
      selected = selected || grid->Selected(col, row);
  // The curve is read from LinkGrid's column 0, one-based, which is valid because all four grids
  // have the same rows.
  HighlightKineticCurve(a, WholeNumber(d.LinkGrid.Text(0, row), 0) - 1, selected);
}

void ConnectGrids(Analysis& a) {
  KineticsOptionsDialog& d = a.Page.KineticsOptions;
  for (CellTable* grid : {&d.BeginGrid, &d.EndGrid, &d.BulkGrid, &d.LinkGrid})
    grid->OnSelectionChange = [&a](CellTable&, int, int row) { HighlightRow(a, row); };
  // The step of a selected StepGrid row is the one whose lines the kinetics graph lets the
  // user drag (row 1 is the first step).
  d.StepGrid.OnSelectionChange = [&a](CellTable& grid, int, int row) {
    KineticsOptionsDialog& dialog = a.Page.KineticsOptions;
    bool selected = false;
    for (int col = 0; col < grid.ColCount(); ++col) selected = selected || grid.Selected(col, row);
    if (selected) {
      dialog.Steps.EditedStep = row - 1;
      dialog.Steps.EditedCurve = dialog.StepsShownCurve;
    } else if (dialog.Steps.EditedStep == row - 1) {
      dialog.Steps.EditedStep = -1;
    }
  };
}

std::string LinkMessage(const char* text, int v) {
  // Closes the parenthesis the text opens: ("Curve is linked to itself (", 3) gives "Curve is
  // linked to itself (3)".
  return std::string(text) + std::to_string(v) + ")";
}

}  // namespace

CellTable& ActiveFixGrid(KineticsOptionsDialog& d) {
  switch (d.ActiveTab) {
    case BeginTab:
      return d.BeginGrid;
    case EndTab:
      return d.EndGrid;
    // BulkTab, LinkTab, OptionsTab and StepsTab all act on BulkGrid.
    default:
      return d.BulkGrid;
  }
}

void FillKineticsOptions(Analysis& a) {
  KineticsOptionsDialog& d = a.Page.KineticsOptions;
  const KineticsPage& page = a.Page.Kinetics;
  // The handlers are connected again on every fill, before the grids are reset.
  ConnectGrids(a);
  ResetGrid(d.BeginGrid, {"", "Inj", "Curve", "Begin inj"});
  ResetGrid(d.EndGrid, {"", "Inj", "Curve", "End inj"});
  if (FlowCellDrifts(a, page.FlowCell()))
    ResetGrid(d.BulkGrid, {"", "Inj", "Curve", "Inj baseline", "Drift (RU/s)"});
  else
    ResetGrid(d.BulkGrid, {"", "Inj", "Curve", "Inj baseline"});
  std::vector<const char*> linkTitles = {"", "Inj", "Curve"};
  for (int block : RowConstantBlocks()) linkTitles.push_back(LinkTitleOf(block));
  ResetGrid(d.LinkGrid, linkTitles);
  d.BeginGrid.SetHeaderUnit(kValueCol, kTimeUnit);
  d.EndGrid.SetHeaderUnit(kValueCol, kTimeUnit);
  d.BulkGrid.SetHeaderUnit(kValueCol, kResponseUnit);
  // Both grids start enabled; the All or Separate choice read below then sets each of them.
  d.BeginGridEnabled = d.EndGridEnabled = true;

  const FitControl& control = page.Control;
  d.MaxRateBox.Text = ExponentText(control.RateLimit);
  d.MaxChangeBox.Text = ExponentText(control.EndChisqChange);
  d.MaxItersBox.Text = std::to_string(control.MaxIterations);
  d.UpdateBox.Text = std::to_string(control.UpdateCycles);
  d.RestartKinCheck.Checked = page.RestartIfStalled;
  d.NormalizeCheck.Checked = page.DisplayPercentRmax;
  d.ZeroConcKinCheck.Checked = page.ShowZeroConc;

  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  const int fc = page.FlowCell();
  // Only the slot's loaded curves that belong to this flow cell and have a model get a row. The
  // counter starts at 0, so the first such curve lands in row 1, and every grid grows by one row
  // before FillRow writes to it. With no allocated slot the grids keep only their titles.
  if (slot.Allocated()) {
    const CurveInfo& info = a.Store.Info();
    int row = 0;
    for (int q = 0; q < slot.CurveCount; ++q) {
      const int c = LoadedCurveAt(slot, info, q);
      if (c < 0 || FlowCellOf(info, c) != fc || !HasModel(info.Kinetics[Index(c)])) continue;
      ++row;
      for (CellTable* grid : {&d.BeginGrid, &d.EndGrid, &d.BulkGrid, &d.LinkGrid})
        grid->SetSize(grid->ColCount(), row + 1);
      FillRow(a, row, c);
    }
  }

  const KineticsCellSettings& cell = page.Settings(fc);
  // The boxes start from what the page's "Inj start" and "Inj end" show for the flow cell.
  d.BeginAllBox.Text = KineticsTimeBoxText(a, true);
  d.FitStartCheck.Checked = cell.FitCommonStart;
  d.BeginAllButton.Checked = cell.StartForAll;
  d.BeginSeparateButton.Checked = !cell.StartForAll;
  SetAllOrSeparate(d.BeginAllBox, d.FitStartCheck, d.BeginGridEnabled, cell.StartForAll);
  d.EndAllBox.Text = KineticsTimeBoxText(a, false);
  d.FitStopCheck.Checked = cell.FitCommonEnd;
  d.EndAllButton.Checked = cell.EndForAll;
  d.EndSeparateButton.Checked = !cell.EndForAll;
  SetAllOrSeparate(d.EndAllBox, d.FitStopCheck, d.EndGridEnabled, cell.EndForAll);
  FillStepsTab(a);
}

namespace {

// "All" (all = true) or "Separate" chosen on the Begin (begin = true) or End tab.
void ChooseAllOrSeparate(Analysis& a, bool begin, bool all) {
  KineticsOptionsDialog& d = a.Page.KineticsOptions;
  RadioButton& allButton = begin ? d.BeginAllButton : d.EndAllButton;
  RadioButton& separateButton = begin ? d.BeginSeparateButton : d.EndSeparateButton;
  allButton.Checked = all;
  separateButton.Checked = !all;
  if (begin)
    SetAllOrSeparate(d.BeginAllBox, d.FitStartCheck, d.BeginGridEnabled, all);
  else
    SetAllOrSeparate(d.EndAllBox, d.FitStopCheck, d.EndGridEnabled, all);
}

}  // namespace

void BeginAllButtonClick(Analysis& a) {
  ChooseAllOrSeparate(a, true, true);
}

void BeginSeparateButtonClick(Analysis& a) {
  ChooseAllOrSeparate(a, true, false);
}

void EndAllButtonClick(Analysis& a) {
  ChooseAllOrSeparate(a, false, true);
}

void EndSeparateButtonClick(Analysis& a) {
  ChooseAllOrSeparate(a, false, false);
}

void KineticsOptionsFix(Analysis& a, bool fix) {
  CellTable& grid = ActiveFixGrid(a.Page.KineticsOptions);
  // Row 0 (the titles) and column 0 (the numbers) are skipped; any other selected cell gets the
  // mark.
  for (int row = 1; row < grid.RowCount(); ++row)
    for (int col = 1; col < grid.ColCount(); ++col)
      if (grid.Selected(col, row)) grid.SetFitFixed(col, row, fix);
}

std::string CheckKineticLinks(Analysis& a) {
  KineticsOptionsDialog& d = a.Page.KineticsOptions;
  const CellTable& grid = d.LinkGrid;
  auto rowOfCurve = [&grid](int v) {
    // The row whose column-0 number equals v, or -1 when no listed curve has it.
    for (int row = 1; row < grid.RowCount(); ++row)
      if (WholeNumber(grid.Text(0, row), 0) == v) return row;
    return -1;
  };
  for (int row = 1; row < grid.RowCount(); ++row) {
    for (int col = 2; col < grid.ColCount(); ++col) {
      const int v = WholeNumber(grid.Text(col, row), 0);
      std::string message;
      // For example, curve 3's row holding 5 is accepted only if curve 5 is listed and its own
      // cell in the same column reads 0. A 5 in that cell would give "Target of link should not be
      // linked (5)".
      if (v > 0) {
        const int target = rowOfCurve(v);
        if (target < 0)
          message = LinkMessage("Link value not a listed curve (", v);
        else if (WholeNumber(grid.Text(col, target), 0) != 0)
          message = LinkMessage("Target of link should not be linked (", v);
      }
      // A self link is checked after the other two and replaces their message.
      if (v == WholeNumber(grid.Text(0, row), 0))
        message = LinkMessage("Curve is linked to itself (", v);
      // The first error ends the scan, so only one message is shown at a time.
      if (!message.empty()) {
        d.ActiveTab = LinkTab;
        return message;
      }
    }
  }
  return {};
}

void ApplyKineticsOptions(Analysis& a) {
  KineticsOptionsDialog& d = a.Page.KineticsOptions;
  KineticsPage& page = a.Page.Kinetics;
  // The texts the page shows are taken before anything changes, so that setTime can tell a typed
  // time from the one the dialog was filled with.
  const std::string startShown = KineticsTimeBoxText(a, true);
  const std::string endShown = KineticsTimeBoxText(a, false);
  FitControl& control = page.Control;
  // Texts that are not numbers fall back to the dialog's defaults rather than keeping the previous
  // control values.
  control.RateLimit = StrictNumber(d.MaxRateBox.Text, kDefaultRateLimit);
  control.EndChisqChange = StrictNumber(d.MaxChangeBox.Text, kDefaultEndChisqChange);
  control.MaxIterations = WholeNumber(d.MaxItersBox.Text, kDefaultMaxIterations);
  control.UpdateCycles = WholeNumber(d.UpdateBox.Text, kDefaultUpdateCycles);

  page.DisplayPercentRmax = d.NormalizeCheck.Checked;
  page.ShowZeroConc = d.ZeroConcKinCheck.Checked;
  page.RestartIfStalled = d.RestartKinCheck.Checked;
  KineticsCellSettings& cell = page.Settings(page.FlowCell());
  cell.FitCommonStart = d.FitStartCheck.Checked;
  cell.StartForAll = d.BeginAllButton.Checked;
  cell.FitCommonEnd = d.FitStopCheck.Checked;
  cell.EndForAll = d.EndAllButton.Checked;
  // A time typed here is the user's own, as one typed on the page: the kinetics stage no
  // longer puts the data's default end in its place.
  auto setTime = [&cell](double& time, const std::string& text, const std::string& shown) {
    // OwnTimes is only ever set here, never cleared; a box left as shown keeps the flag as it was.
    if (text != shown) cell.OwnTimes = true;
    time = ParseNumber(text, 0);
  };
  if (cell.StartForAll) setTime(cell.CommonStart, d.BeginAllBox.Text, startShown);
  if (cell.EndForAll) setTime(cell.CommonEnd, d.EndAllBox.Text, endShown);

  CurveInfo& info = a.Store.Info();
  for (int row = 1; row < d.LinkGrid.RowCount(); ++row) {
    const int curve = WholeNumber(d.LinkGrid.Text(0, row), 0) - 1;
    // Rows whose number is no loaded modelled curve are skipped.
    if (!IsLoadedCurve(info, curve) || !HasModel(info.Kinetics[Index(curve)])) continue;
    TCurveKinetics& r = info.Kinetics[Index(curve)];
    const bool binds = ModelOf(r)->Binds;
    // Begin values are applied only for binding models on "Separate", End values on "Separate".
    // For a non-binding model the bulk jump takes its value but keeps its fit flag.
    if (binds && !cell.StartForAll) ApplyValueCell(d.BeginGrid, row, r.Block(BlockStart), true);
    if (!cell.EndForAll) ApplyValueCell(d.EndGrid, row, r.Block(BlockStop), true);
    ApplyValueCell(d.BulkGrid, row, r.Block(BlockJump), binds);
    if (d.BulkGrid.ColCount() > kDriftCol)
      ApplyValueCell(d.BulkGrid, row, r.Block(BlockDrift), true, kDriftCol);
    ApplyLinks(a, row, curve);
  }
  // The steps are applied first and the common times after the per-curve values.
  ApplyStepsTab(a);
  ApplyCommonTimes(a);
}

void CloseKineticsOptions(Analysis& a) {
  KineticsOptionsDialog& d = a.Page.KineticsOptions;
  for (CellTable* grid : {&d.BeginGrid, &d.EndGrid, &d.BulkGrid, &d.LinkGrid, &d.StepGrid})
    grid->ClearSelection();
  // The pipeline reruns from StageResult whether the dialog ended with OK or Cancel.
  a.RunPipeline(StageResult);
}

}  // namespace delvorin
