// Laying out the two injection tables for the loaded injections.
#include <algorithm>
#include <vector>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

// present tells a saved injection apart from an empty slot. flags excludes selection and blocking,
// so a restored cell keeps only its other marks, such as hidden.
struct SavedCell {
  bool present = false;
  std::string text;
  uint32_t flags = 0;
};

// The texts and marks of the cells, indexed by injection number. The table's current
// layout (its own row count) says which injection each cell belongs to. Blocked cells keep
// their texts too (an analyte number stays with a hidden injection); whether they are
// blocked is decided afresh for the new data.
std::vector<SavedCell> SaveByInjection(const CellTable& table) {
  // rows is at least 1, so a table with only its header row still gives a layout to number cells
  // by.
  const int rows = std::max(1, table.RowCount() - 1);
  std::vector<SavedCell> saved(static_cast<size_t>(table.ColCount()) * rows + 1);
  for (int col = 1; col < table.ColCount(); ++col) {
    for (int row = 1; row <= rows && row < table.RowCount(); ++row) {
      SavedCell& cell = saved[static_cast<size_t>(InjectionOfCell({col, row}, rows))];
      cell.present = true;
      cell.text = table.Text(col, row);
      cell.flags = table.Flags(col, row) & ~(CellSelected | CellBlocked);
    }
  }
  return saved;
}

// Puts each saved injection at its cell in a layout of rows rows. Injection 10, saved from an
// 8-row table at B2, goes to A10 with 12 rows. An injection whose cell lies outside the resized
// table is dropped.
void RestoreByInjection(CellTable& table, const std::vector<SavedCell>& saved, int rows) {
  for (size_t n = 1; n < saved.size(); ++n) {
    if (!saved[n].present) continue;
    const CellPos cell = InjectionCell(static_cast<int>(n), rows);
    if (!table.Contains(cell.col, cell.row)) continue;
    table.SetText(cell.col, cell.row, saved[n].text);
    table.SetFlags(cell.col, cell.row, saved[n].flags);
  }
}

void WriteHeaders(CellTable& table) {
  for (int row = 1; row < table.RowCount(); ++row) table.SetText(0, row, std::to_string(row));
  for (int col = 1; col < table.ColCount(); ++col) table.SetText(col, 0, ColumnLetters(col));
}

// Injections 1..m that some loaded curve has.
std::vector<bool> LoadedInjections(const CurveInfo& info, int m) {
  std::vector<bool> loaded(static_cast<size_t>(m) + 1, false);
  for (int n : info.Injection)
    if (n >= 1 && n <= m) loaded[static_cast<size_t>(n)] = true;
  return loaded;
}

int LargestInjection(const CurveInfo& info) {
  int m = 0;
  for (int n : info.Injection) m = std::max(m, n);
  return m;
}

}  // namespace

// Only cells whose state changes are touched. An analyte cell becoming usable is set to "1" (the
// first analyte), replacing its text; one becoming unusable is only blocked, so its text stays.
void UpdateAnalyteCells(Analysis& a) {
  const CellTable& conc = a.Page.Data.SchemeGrid;
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  for (int col = 1; col < analytes.ColCount(); ++col) {
    for (int row = 1; row < analytes.RowCount(); ++row) {
      const bool usable = conc.Contains(col, row) && !conc.Blocked(col, row) &&
                          !conc.Hidden(col, row) && !IsCodeText(conc.Text(col, row));
      if (usable && analytes.Blocked(col, row)) {
        analytes.SetBlocked(col, row, false);
        analytes.SetText(col, row, "1");
      } else if (!usable && !analytes.Blocked(col, row)) {
        analytes.SetBlocked(col, row, true);
      }
    }
  }
}

// Texts are saved under their old layout before any resize, because the saved index depends on the
// old row count.
void LayoutScheme(Analysis& a) {
  if (!a.DataLoaded) return;
  DataPage& data = a.Page.Data;
  CellTable& conc = data.SchemeGrid;
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  data.SchemeVisible = true;
  conc.ClearSelection();
  analytes.ClearSelection();
  // Each injection keeps its own text, whatever the old and the new number of rows.
  const std::vector<SavedCell> concSaved = SaveByInjection(conc);
  const std::vector<SavedCell> analyteSaved = SaveByInjection(analytes);

  const int rows = data.Rows();
  const CurveInfo& info = a.Store.Info();
  const int m = LargestInjection(info);
  conc.SetSize(conc.ColCount(), rows + 1);
  analytes.SetSize(analytes.ColCount(), rows + 1);
  // With no injection above 0, the tables only get the new row count and nothing is rebuilt.
  if (m == 0) return;
  // cols is the rounded-up number of columns needed: m = 20 with rows = 8 gives 3.
  const int cols = (m + rows - 1) / rows;
  for (CellTable* table : {&conc, &analytes}) {
    table->SetSize(cols + 1, rows + 1);
    table->ClearAll();
    WriteHeaders(*table);
  }
  // Every cell defaults to analyte 1, and the restore then overwrites the injections that were
  // saved.
  for (int col = 1; col <= cols; ++col)
    for (int row = 1; row <= rows; ++row) analytes.SetText(col, row, "1");
  RestoreByInjection(conc, concSaved, rows);
  RestoreByInjection(analytes, analyteSaved, rows);

  const std::vector<bool> loaded = LoadedInjections(info, m);
  // Gaps among loaded injections and the spare cells past m are blocked; in the example above that
  // is injections 21 to 24.
  for (int n = 1; n <= cols * rows; ++n) {
    if (n <= m && loaded[static_cast<size_t>(n)]) continue;
    const CellPos cell = InjectionCell(n, rows);
    conc.SetBlocked(cell.col, cell.row, true);
    analytes.SetBlocked(cell.col, cell.row, true);
  }
  // Concentrations are read after the restore so they see the kept texts, and UpdateAnalyteCells
  // runs after blocking, so blocked injections keep blocked analyte cells.
  RecomputeConcentrations(a);
  UpdateAnalyteCells(a);

  StageBuffer& raw = a.Store.Raw();
  // Only sets CurveHidden and never clears it; a cell restored with its hidden mark hides its
  // curves again.
  for (int i = 0; i < raw.CurveCount; ++i) {
    const auto c = static_cast<size_t>(i);
    const CellPos cell = InjectionCell(info.Injection[c], rows);
    if (conc.Blocked(cell.col, cell.row) || conc.Hidden(cell.col, cell.row))
      raw.CurveFlags[c] |= CurveHidden;
  }
}

void RowUpDownClick(Analysis& a) {
  // Skipped while controls are set in code; ApplySettings lays the tables out itself afterwards.
  if (a.UpdatingControls) return;
  LayoutScheme(a);
}

void StockConcBoxChange(Analysis& a) {
  // Only marks the concentrations stale; ConcentrationOfCurve and AssignAnalytes recompute them
  // when next needed.
  a.ConcentrationsStale = true;
  a.SchemeEdited = true;
  a.Tools.SaveMethodEnabled = true;
}

void DilutionBoxChange(Analysis& a) {
  StockConcBoxChange(a);
}

void SchemeGridEdited(Analysis& a) {
  // Unlike a dilution box change, this does not mark the concentrations stale.
  a.SchemeEdited = true;
  a.Tools.SaveMethodEnabled = true;
}

}  // namespace delvorin
