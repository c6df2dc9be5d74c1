// The pop-up commands of the injection tables and the emphasis of selected injections.
#include <algorithm>
#include <cctype>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/scheme.h"
#include "core/undo/undo_recording.h"

namespace delvorin {

namespace {

// Every selected cell of the table that is not blocked.
std::vector<CellPos> SelectedCells(const CellTable& table) {
  // Scans column by column from 1, so header row 0 and header column 0 are never included and the
  // cells come out in injection order. Blocked cells (injections no loaded curve has) are left
  // out, so no table command acts on them.
  std::vector<CellPos> cells;
  for (int col = 1; col < table.ColCount(); ++col)
    for (int row = 1; row < table.RowCount(); ++row)
      if (table.Selected(col, row) && !table.Blocked(col, row)) cells.push_back({col, row});
  return cells;
}

// Hides or shows one injection from its cell position, always through the Data page's table even
// when the command came from the Compound page. The injection comes from the Data page's Rows
// counter: with 8 rows, cell B3 (column 2, row 3) is injection 8 + 3 = 11.
void SetInjectionHidden(Analysis& a, CellPos cell, bool hide) {
  CellTable& conc = a.Page.Data.SchemeGrid;
  conc.SetHidden(cell.col, cell.row, hide);
  // The analyte cell keeps its number; it stays blocked for a solvent or "no concentration"
  // injection, which has no analyte.
  const bool code = IsCodeText(conc.Text(cell.col, cell.row));
  // Showing a concentration cell unblocks its analyte cell; a code cell's analyte cell stays
  // blocked either way.
  a.Page.Compound.AnalyteSchemeGrid.SetBlocked(cell.col, cell.row, hide || code);
  const int injection = InjectionOfCell(cell, a.Page.Data.Rows());
  StageBuffer& raw = a.Store.Raw();
  const CurveInfo& info = a.Store.Info();
  // Sets or clears CurveHidden on every raw curve of that injection; HideOrShow reruns the
  // pipeline from StageRaw afterwards.
  for (int i = 0; i < raw.CurveCount; ++i) {
    const auto c = static_cast<size_t>(i);
    if (info.Injection[c] == injection)
      raw.CurveFlags[c] = SetBits(raw.CurveFlags[c], CurveHidden, hide);
  }
}

// Does nothing until data is loaded. Each selected, unblocked cell is applied in turn, and the
// pipeline runs once at the end rather than per cell.
void HideOrShow(Analysis& a, CellTable& table, bool hide) {
  if (!a.DataLoaded) return;
  for (const CellPos& cell : SelectedCells(table)) SetInjectionHidden(a, cell, hide);
  a.RunPipeline(StageRaw);
  a.RefreshActivePage();
}

// Case-insensitive, so "250N" is cut as "250n" is. 'e' is not a unit letter, so the exponent of
// "2.5e-7" survives the cut in TextInUnit.
bool IsUnitLetter(char c) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == 'p' || lower == 'n' || lower == 'u' || lower == 'm';
}

}  // namespace

CellTable& ActiveSchemeTable(Analysis& a) {
  return a.ActivePage == PageId::Data ? a.Page.Data.SchemeGrid : a.Page.Compound.AnalyteSchemeGrid;
}

void SchemeHideClick(Analysis& a, CellTable& table) {
  HideOrShow(a, table, true);
}

void SchemeUnhideClick(Analysis& a, CellTable& table) {
  HideOrShow(a, table, false);
}

// Only adds CurveBold and never clears it; SchemeSelectionChange resets the emphasis from the
// selection later. Curves with no injection entry are skipped by the size check.
void SchemeBoldClick(Analysis& a, CellTable& table) {
  if (!a.DataLoaded) return;
  const int rows = a.Page.Data.Rows();
  StageBuffer& raw = a.Store.Raw();
  const CurveInfo& info = a.Store.Info();
  for (const CellPos& cell : SelectedCells(table)) {
    const int injection = InjectionOfCell(cell, rows);
    for (int i = 0; i < raw.CurveCount; ++i) {
      const auto c = static_cast<size_t>(i);
      if (c < info.Injection.size() && info.Injection[c] == injection)
        raw.CurveFlags[c] |= CurveBold;
    }
  }
  a.RunPipeline(StageRaw);
  a.RefreshActivePage();
}

// Cuts the text at its first unit letter (the whole text when it has none), then appends the new
// suffix. The number itself is kept: "250n" in Micro becomes "250u". In Molar, "3" becomes "3.0"
// while "2.5e-7" stays as it is. In Dilution, "2.5n" becomes "2".
std::string TextInUnit(const std::string& text, SchemeUnit unit) {
  std::string out = text.substr(
      0, static_cast<size_t>(std::find_if(text.begin(), text.end(), IsUnitLetter) - text.begin()));
  switch (unit) {
    case SchemeUnit::Molar:
      // A dilution position becomes an amount in M.
      if (out.find_first_of(".,eE") == std::string::npos) out += ".0";
      break;
    case SchemeUnit::Dilution:
      out = out.substr(0, out.find_first_of(".,"));
      break;
    case SchemeUnit::Pico:
      out += 'p';
      break;
    case SchemeUnit::Nano:
      out += 'n';
      break;
    case SchemeUnit::Micro:
      out += 'u';
      break;
    case SchemeUnit::Milli:
      out += 'm';
      break;
  }
  return out;
}

void SchemeUnitsClick(Analysis& a, CellTable& table, SchemeUnit unit) {
  for (const CellPos& cell : SelectedCells(table)) {
    // old refers to the table's own text, so the undo record is made before SetText replaces it.
    const std::string& old = table.Text(cell.col, cell.row);
    std::string changed = TextInUnit(old, unit);
    // Unchanged cells get no undo record and no write.
    if (changed == old) continue;
    RecordGridCell(a, table, a.ActivePage, cell.col, cell.row, changed, old, table.Tag);
    table.SetText(cell.col, cell.row, std::move(changed));
  }
  // The scheme is marked edited once for all cells, then the pipeline reruns from the raw stage.
  SchemeGridEdited(a);
  a.RunPipeline(StageRaw);
  a.RefreshActivePage();
}

// Marks the scheme edited but does not rerun the pipeline.
void SchemeFillClick(Analysis& a, CellTable& table) {
  table.FillDown();
  SchemeGridEdited(a);
}

// Each raw curve is bold exactly when its injection's cell is selected in the Data page's table,
// which also clears bold set by the Bold command. Only curves whose flag actually flipped are
// flipped and returned, by index.
std::vector<int> SchemeSelectionChange(Analysis& a) {
  std::vector<int> changed;
  const CellTable& table = a.Page.Data.SchemeGrid;
  const int rows = a.Page.Data.Rows();
  StageBuffer& raw = a.Store.Raw();
  const CurveInfo& info = a.Store.Info();
  for (int i = 0; i < raw.CurveCount; ++i) {
    const auto c = static_cast<size_t>(i);
    const CellPos cell = InjectionCell(info.Injection[c], rows);
    const bool bold = table.Selected(cell.col, cell.row);
    if (IsBold(raw.CurveFlags[c]) == bold) continue;
    raw.CurveFlags[c] = SetBits(raw.CurveFlags[c], CurveBold, bold);
    changed.push_back(i);
  }
  return changed;
}

bool SelectionLeavesCurve(const Analysis& a, int curve) {
  const CellTable& table = a.Page.Data.SchemeGrid;
  const CurveInfo& info = a.Store.Info();
  // An out-of-range curve never counts as left.
  if (curve < 0 || static_cast<size_t>(curve) >= info.Injection.size()) return false;
  const CellPos own = InjectionCell(info.Injection[static_cast<size_t>(curve)], a.Page.Data.Rows());
  for (int c = 1; c < table.ColCount(); ++c) {
    for (int r = 1; r < table.RowCount(); ++r) {
      if (table.Selected(c, r) && !(c == own.col && r == own.row)) return true;
    }
  }
  return false;
}

void SelectInjectionOfCurve(Analysis& a, int curve) {
  CellTable& table = a.Page.Data.SchemeGrid;
  // The selection is cleared first, so a curve of -1 or one out of range leaves nothing selected.
  table.ClearSelection();
  const CurveInfo& info = a.Store.Info();
  if (curve < 0 || static_cast<size_t>(curve) >= info.Injection.size()) return;
  const CellPos cell =
      InjectionCell(info.Injection[static_cast<size_t>(curve)], a.Page.Data.Rows());
  // A cell the table refuses to select stays unselected, and focus does not move to it.
  if (table.CanSelect(cell.col, cell.row)) {
    table.SetSelected(cell.col, cell.row, true);
    table.SetFocusCell(cell);
  }
}

}  // namespace delvorin
