/*
 * Fills page state from loaded data: each stage's default time windows, the injection scheme
 * tables from the curves' injection numbers and concentrations, single scheme entries with their
 * analytes, the analyte list, and the labels that depend on the instrument. DefaultTimeWindows
 * writes only boxes that are empty. SetSchemeEntry uses CompoundNumber, which can add an analyte
 * row and then rebuild the analyte list through RefillAnalyteList. RelabelForInstrument switches
 * lists, captions and tables between flow-cell and spot naming and then tells the host that the
 * controls changed.
 */
#include "core/load_services.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "core/analysis.h"
#include "core/injection_times.h"
#include "core/scheme.h"
#include "fit/number_text.h"

namespace delvorin {

void DefaultTimeWindows(Analysis& a) {
  const StageBuffer& raw = a.Store.Raw();
  double xmin = std::numeric_limits<double>::infinity();
  double xmax = -xmin;
  for (int c = 0; c < raw.CurveCount; ++c) {
    const auto n = static_cast<size_t>(raw.PointCount[static_cast<size_t>(c)]);
    for (double x : raw.X(c).first(n)) {
      xmin = std::min(xmin, x);
      xmax = std::max(xmax, x);
    }
  }
  // With no points, or only NaN times, the bounds stay inverted or NaN; the negated test catches
  // both cases and sets both bounds to 0.
  if (!(xmin <= xmax)) xmin = xmax = 0.0;
  const double q = (xmax - xmin) * 0.25;
  // Where the injection is known the windows follow it; otherwise the quarter marks.
  const TimeWindow fractions{xmin + q, xmax - 2 * q, xmax - q};
  auto window = [&](int stage) {
    return InjectionWindow(a, stage, xmin, xmax).value_or(fractions);
  };
  auto fill = [](EditBox& box, double value) {
    // Only an empty box is filled, so text already in a box is kept.
    if (box.Text.empty()) box.Text = FormatByMagnitude(value);
  };
  Pages& p = a.Page;
  const std::array<std::pair<int, std::pair<EditBox*, EditBox*>>, 5> pages = {{
      {StageZero, {&p.Zero.StartZeroBox, &p.Zero.StopZeroBox}},
      {StageCrop, {&p.Crop.StartCropBox, &p.Crop.StopCropBox}},
      {StageAlign, {&p.Align.StartAlignBox, &p.Align.StopAlignBox}},
      {StageSolvent, {&p.Dmso.StartDMSOBox, &p.Dmso.StopDMSOBox}},
      {StageBound, {&p.Bound.StartBoundBox, &p.Bound.StopBoundBox}},
  }};
  for (const auto& [stage, boxes] : pages) {
    const TimeWindow w = window(stage);
    fill(*boxes.first, w.a);
    fill(*boxes.second, w.b);
  }
  // The solvent page's injection end takes the window's third time (c), which the start/stop pairs
  // above never use.
  fill(p.Dmso.InjEndBox, window(StageSolvent).c);
  const std::optional<InjectionSpan> injection = InjectionOnInput(a, StageKinetics);
  fill(p.Kinetics.StartKinBox, injection ? injection->start : fractions.a);
  fill(p.Kinetics.EndKinBox, injection ? injection->end : fractions.b);
  a.DataTabCaps = true;
}

void ConcentrationsToScheme(Analysis& a) {
  const int rows = a.Page.Data.Rows();
  const CurveInfo& info = a.Store.Info();
  int m = 0;
  for (int n : info.Injection) m = std::max(m, n);
  // Enough columns for the highest injection number, rounded up: m = 10 with 4 rows gives 3. Each
  // table also gets column and row 0.
  const int cols = (m + rows - 1) / rows;
  CellTable& conc = a.Page.Data.SchemeGrid;
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  conc.SetSize(cols + 1, rows + 1);
  analytes.SetSize(cols + 1, rows + 1);
  for (int col = 1; col <= cols; ++col) {
    for (int row = 1; row <= rows; ++row) {
      analytes.SetText(col, row, "1");
      // The new data say which injections exist; the layout blocks the others again.
      conc.SetBlocked(col, row, false);
      analytes.SetBlocked(col, row, false);
    }
  }
  // Each curve writes its concentration into its injection's cell; when curves share an injection
  // number, the last curve's text remains.
  for (size_t i = 0; i < info.Injection.size(); ++i) {
    const CellPos cell = InjectionCell(info.Injection[i], rows);
    conc.SetText(cell.col, cell.row, FormatConcentrationExp(info.Concentration[i]));
  }
}

namespace {

// Widens both injection tables so that they have the given column.
void EnsureColumn(Analysis& a, int col, int rows) {
  for (CellTable* table : {&a.Page.Data.SchemeGrid, &a.Page.Compound.AnalyteSchemeGrid}) {
    if (table->ColCount() <= col || table->RowCount() != rows + 1)
      table->SetSize(std::max(table->ColCount(), col + 1), rows + 1);
  }
}

// The analyte number of a name, adding a row to the analyte table when it is new.
int CompoundNumber(Analysis& a, std::string_view name, std::string_view weight) {
  CompoundPage& page = a.Page.Compound;
  CellTable& grid = page.CompoundGrid;
  for (int row = 1; row < grid.RowCount(); ++row)
    if (grid.Text(kCompoundName, row) == name) return row;
  int row = 1;
  // A first row still named "Analyte 1" is taken over by the new name instead of adding a row.
  if (grid.Text(kCompoundName, 1) != "Analyte 1") {
    row = grid.RowCount();
    grid.SetSize(grid.ColCount(), row + 1);
    grid.SetText(0, row, std::to_string(row));
    grid.SetText(kCompoundColour, row, "1");
    page.CompoundUpDown.Position = row;
    page.NumCompoundBox.Text = std::to_string(row);
  }
  grid.SetText(kCompoundName, row, std::string(name));
  grid.SetText(kCompoundWeight, row, std::string(weight));
  RefillAnalyteList(a);
  return row;
}

}  // namespace

void SetSchemeEntry(Analysis& a, int injection, std::string_view name, std::string_view weight,
                    std::string_view concentration) {
  if (injection < 1) return;
  CellTable& conc = a.Page.Data.SchemeGrid;
  // The row count comes from the existing scheme table, or from the Data page when that table has
  // no data rows.
  int rows = conc.RowCount() - 1;
  if (rows < 1) rows = a.Page.Data.Rows();
  const CellPos cell = InjectionCell(injection, rows);
  EnsureColumn(a, cell.col, rows);
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  analytes.SetText(cell.col, cell.row, "1");
  // The names "0" and "d" are written as the cell's text with analyte 1 and create no analyte; an
  // empty name leaves only the analyte 1 set above.
  if (name == "0" || name == "d") {
    conc.SetText(cell.col, cell.row, std::string(name));
    return;
  }
  if (name.empty()) return;
  const int number = CompoundNumber(a, name, weight);
  analytes.SetText(cell.col, cell.row, std::to_string(number));
  conc.SetText(cell.col, cell.row, std::string(concentration));
}

void RefillAnalyteList(Analysis& a) {
  const CompoundPage& page = a.Page.Compound;
  // The list is rebuilt with "All analytes" first and the selection reset to it, so compound row r
  // becomes item r.
  a.AnalyteListBox.Items = {"All analytes"};
  for (int row = 1; row <= page.AnalyteCount(); ++row)
    a.AnalyteListBox.Items.push_back(page.AnalyteName(row));
  a.AnalyteListBox.ItemIndex = 0;
}

void RelabelForInstrument(Analysis& a, int mode) {
  const bool spots = mode == 1;
  a.FcListBox.Items = spots ? std::vector<std::string>{"All Spot", "Spot 1", "Spot 2", "Spot R"}
                            : std::vector<std::string>{"All Fc", "Fc 1", "Fc 2", "Fc 3", "Fc 4"};
  a.FcListBox.ItemIndex =
      std::min(a.FcListBox.ItemIndex, static_cast<int>(a.FcListBox.Items.size()) - 1);
  RefPage& ref = a.Page.Ref;
  ref.RefGroupCaption.Text = spots ? "Reference spot" : "Reference flow cell";
  ref.Ref3Caption.Text = spots ? "R" : "3";
  ref.Ref4Caption.Text = spots ? "" : "4";
  ref.Ref4Button.Enabled = ref.Ref4Button.Visible = !spots;

  CellTable& ligands = a.Page.Compound.LigandGrid;
  ligands.SetText(0, 0, spots ? "Sp" : "Fc");
  static const std::array<std::string, 3> kFlowCells = {"Flow cell 1", "Flow cell 2",
                                                        "Flow cell 3"};
  static const std::array<std::string, 3> kSpots = {"Spot 1", "Spot 2", "Spot R"};
  for (int row = 1; row <= 3; ++row) {
    const auto i = static_cast<size_t>(row - 1);
    const std::string& from = spots ? kFlowCells[i] : kSpots[i];
    // Only a default name from the other mode is renamed, so a ligand name the user typed stays.
    if (ligands.Text(kLigandName, row) == from)
      ligands.SetText(kLigandName, row, spots ? kSpots[i] : kFlowCells[i]);
  }
  if (spots) {
    // Spot mode has three positions, so row 4 is blanked; switching back restores "Flow cell 4"
    // only when the name is empty.
    ligands.SetText(0, 4, "");
    ligands.SetText(kLigandName, 4, "");
  } else {
    if (ligands.Text(kLigandName, 4).empty()) ligands.SetText(kLigandName, 4, "Flow cell 4");
    ligands.SetText(0, 4, "4");
  }
  const std::vector<std::string> tabs =
      spots ? std::vector<std::string>{"Spot 1", "Spot 2", "Spot R"}
            : std::vector<std::string>{"Fc 1", "Fc 2", "Fc 3", "Fc 4"};
  a.Page.Affinity.FitFcTab.Items = tabs;
  a.Page.Kinetics.KinFcTab.Items = tabs;
  for (ListBox* tab : {&a.Page.Affinity.FitFcTab, &a.Page.Kinetics.KinFcTab})
    tab->ItemIndex = std::min(tab->ItemIndex, static_cast<int>(tabs.size()) - 1);
  a.host().ControlsChanged();
}

}  // namespace delvorin
