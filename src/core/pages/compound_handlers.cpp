/*
 * Handles the Compound page's controls. The count box resizes the analyte table. The colour
 * buttons cycle the analyte and flow-cell colour modes and write their codes into both tables.
 * Table edits feed undo, the analyte selector and a scheduled rerun, and the injection table's
 * analyte numbers are checked. Every colour change ends in Recolour, which reruns from the raw
 * stage only while data are loaded and no control update is in progress. Edits are gathered per
 * group edit in a shared PendingEdit: cell changes mark the touched columns, and the word-change
 * handler acts on them once and clears them.
 */
#include "core/pages/compound_handlers.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/analysis.h"
#include "core/load_services.h"
#include "core/scheme.h"
#include "core/selectors.h"
#include "core/undo/undo_recording.h"

namespace delvorin {

namespace {

constexpr int kMaxAnalytes = 10000;
// The colour number that marks the colour-by-concentration mode in the colour column.
constexpr const char* kConcentrationColour = "32";

// Handlers rerun nothing before data are loaded or while the program itself is writing the
// controls.
bool Acts(const Analysis& a) {
  return a.DataLoaded && !a.UpdatingControls;
}

std::string AnalyteColourText(int mode, int row) {
  // Colour numbers cycle through 1..15 by row: row 15 gives "15", row 16 gives "1" again.
  if (mode == 1) return std::to_string((row - 1) % 15 + 1);
  if (mode == 2) return kConcentrationColour;
  return "1";
}

void WriteAnalyteColours(CompoundPage& page) {
  for (int row = 1; row <= page.AnalyteCount(); ++row)
    page.CompoundGrid.SetText(kCompoundColour, row, AnalyteColourText(page.AnalyteColourMode, row));
}

void WriteLigandColours(CompoundPage& page, const std::array<int, 4>& colours) {
  for (int fc = 1; fc <= kFlowCellCount; ++fc)
    page.LigandGrid.SetText(kLigandColour, fc,
                            std::to_string(colours[static_cast<size_t>(fc - 1)]));
}

// After a colour change: the curves take their new colours at once.
void Recolour(Analysis& a) {
  a.host().ControlsChanged();
  if (!Acts(a)) return;
  a.RunPipeline(StageRaw);
  a.RefreshActivePage();
}

// The selector's entries follow the names; its choice stays.
void RenameSelectorEntries(Analysis& a) {
  const CompoundPage& page = a.Page.Compound;
  ListBox& list = a.AnalyteListBox;
  // Entry 0 stays and the names follow it; the index is clamped when the table shrank, so index 5
  // with 3 analytes becomes 3.
  list.Items.resize(1);
  for (int row = 1; row <= page.AnalyteCount(); ++row) list.Items.push_back(page.AnalyteName(row));
  list.ItemIndex = std::min(list.ItemIndex, static_cast<int>(list.Items.size()) - 1);
  a.host().ControlsChanged();
}

// Which columns a group edit of a table touched, between its first cell change and its end.
struct PendingEdit {
  bool names = false;
  bool weights = false;
};

}  // namespace

std::string AnalyteNameOfInjection(const Analysis& a, int injection) {
  const CompoundPage& page = a.Page.Compound;
  const int analyte = AnalyteOfInjection(a, injection);
  // A number outside 1..AnalyteCount, including 0 from an unreadable cell, yields "".
  if (analyte < 1 || analyte > page.AnalyteCount()) return {};
  return page.AnalyteName(analyte);
}

void NumCompoundBoxChange(Analysis& a) {
  CompoundPage& page = a.Page.Compound;
  int n = WholeNumber(page.NumCompoundBox.Text, 0);
  // The count is kept within 1..kMaxAnalytes, and the box shows the clamped value so box and
  // counter agree.
  if (n <= 0) {
    n = 1;
    page.NumCompoundBox.Text = "1";
  }
  if (n > kMaxAnalytes) {
    n = kMaxAnalytes;
    page.NumCompoundBox.Text = std::to_string(n);
  }
  page.CompoundUpDown.Position = n;
  CellTable& grid = page.CompoundGrid;
  // One extra row holds the titles. Rows kept from before keep their names; only empty names get
  // the default.
  grid.SetSize(grid.ColCount(), n + 1);
  for (int row = 1; row <= n; ++row) {
    grid.SetText(0, row, std::to_string(row));
    if (grid.Text(kCompoundName, row).empty())
      grid.SetText(kCompoundName, row, "Analyte " + std::to_string(row));
    grid.SetText(kCompoundColour, row, AnalyteColourText(page.AnalyteColourMode, row));
  }
  // The selector is refilled here, which resets its choice.
  RefillAnalyteList(a);
  // The selector is back at "All analytes": every curve is shown again.
  if (!a.Store.Info().Empty()) MarkSelectedCurves(a);
  a.SchemeEdited = true;
  a.Tools.SaveMethodEnabled = true;
  a.host().ControlsChanged();
}

void CompoundUpDownClick(Analysis& a, int /*oldPosition*/) {
  CompoundPage& page = a.Page.Compound;
  page.NumCompoundBox.Text = std::to_string(page.CompoundUpDown.Position);
  NumCompoundBoxChange(a);
}

void AnalyteColorButtonClick(Analysis& a) {
  CompoundPage& page = a.Page.Compound;
  // Cycles 0 → 1 → 2 → 0.
  page.AnalyteColourMode = (page.AnalyteColourMode + 1) % 3;
  WriteAnalyteColours(page);
  if (page.AnalyteColourMode == 0) {
    page.LigandColorButtonEnabled = true;
  } else {
    // Colours by analyte or concentration leave no room for colours by flow cell.
    page.LigandColourMode = 0;
    page.LigandColorButtonEnabled = false;
    WriteLigandColours(page, {1, 1, 1, 1});
  }
  Recolour(a);
}

void LigandColorButtonClick(Analysis& a) {
  CompoundPage& page = a.Page.Compound;
  page.LigandColourMode = page.LigandColourMode == 1 ? 0 : 1;
  if (page.LigandColourMode == 1)
    WriteLigandColours(page, {3, 4, 2, 9});  // red, green, blue, magenta
  else
    WriteLigandColours(page, {1, 1, 1, 1});
  for (int row = 1; row <= page.AnalyteCount(); ++row) {
    const int v = WholeNumber(page.CompoundGrid.Text(kCompoundColour, row), 0);
    // Each analyte colour code is mapped into 16..31: "3" becomes "19", "32" becomes "16", and
    // "19" stays "19".
    page.CompoundGrid.SetText(kCompoundColour, row, std::to_string(v % 16 + 16));
  }
  Recolour(a);
}

void ConnectCompoundTables(Analysis& a) {
  // Shared so that both handlers below see the same flags for the table's whole lifetime.
  auto pending = std::make_shared<PendingEdit>();
  CellTable& compounds = a.Page.Compound.CompoundGrid;
  compounds.OnCellChange = [&a, pending](CellTable& sender, int col, int row,
                                         const std::string& oldText, const std::string& newText) {
    // A typed cell of the analyte table is recomputed from the scaling stage.
    RecordGridCell(a, sender, a.ActivePage, col, row, newText, oldText, StageScale);
    pending->names = pending->names || col == kCompoundName;
    pending->weights = pending->weights || col == kCompoundWeight;
  };
  compounds.OnWordChange = [&a, pending](CellTable&) {
    // The flags are copied and reset before acting, so the next group edit starts clean even when
    // this one returns early.
    const PendingEdit edit = *pending;
    *pending = PendingEdit{};
    if (edit.names || edit.weights) {
      a.SchemeEdited = true;
      a.Tools.SaveMethodEnabled = true;
    }
    if (edit.names) RenameSelectorEntries(a);
    // During a program update the flags and names are still applied, but no run is scheduled.
    if (a.UpdatingControls) return;
    // A weight change wins and reruns from the scaling stage; a name-only change reruns only from
    // the result stage.
    if (edit.weights)
      a.ScheduleRun(StageScale);
    else if (edit.names)
      a.ScheduleRun(StageResult);
  };
  CellTable& ligands = a.Page.Compound.LigandGrid;
  // Ligand edits only mark the scheme as changed: there is no undo record and no run.
  ligands.OnCellChange = [&a](CellTable&, int, int, const std::string&, const std::string&) {
    a.SchemeEdited = true;
    a.Tools.SaveMethodEnabled = true;
  };
}

bool CheckAnalyteNumbers(Analysis& a) {
  const CellTable& table = a.Page.Compound.AnalyteSchemeGrid;
  const int analytes = a.Page.Compound.AnalyteCount();
  // Columns form the outer loop and rows the inner one, both from 1, so the first bad cell is the
  // first down the first bad column. Blocked cells without an injection are skipped, and
  // unreadable text parses as 0 and fails the lower bound.
  for (int col = 1; col < table.ColCount(); ++col) {
    for (int row = 1; row < table.RowCount(); ++row) {
      if (table.Blocked(col, row)) continue;
      const int number = WholeNumber(table.Text(col, row), 0);
      const std::string cell = "Table entry (" + CellName({col, row});
      if (number < 1) {
        a.host().Message(cell + ") should be at least 1", "Invalid analyte number", Icon::Warning);
        return false;
      }
      if (number > analytes) {
        a.host().Message(cell +
                             ") greater than number of analytes\nIncrease number of analytes in "
                             "table on left",
                         "Invalid analyte number", Icon::Warning);
        return false;
      }
    }
  }
  return true;
}

}  // namespace delvorin
