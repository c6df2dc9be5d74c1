// Joining the injection tables of two files for a merge load: the old injections keep
// their cells, the new ones follow with their analyte numbers after the old analytes.
#include <algorithm>

#include "core/analysis.h"
#include "core/load_services.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

using Cell = SchemeMergeLists::Cell;

// The cells of injections 1..count as the table stands (its own number of rows). A blocked
// cell (an injection without curves) contributes an empty cell.
void AppendByInjection(const CellTable& table, int count, std::vector<Cell>& list) {
  const int rows = std::max(1, table.RowCount() - 1);
  for (int n = 1; n <= count; ++n) {
    const CellPos cell = InjectionCell(n, rows);
    if (!table.Contains(cell.col, cell.row) || table.Blocked(cell.col, cell.row)) {
      list.push_back({});
      continue;
    }
    list.push_back({table.Text(cell.col, cell.row),
                    table.Flags(cell.col, cell.row) & ~(CellSelected | CellBlocked)});
  }
}

void AppendCompounds(const CompoundPage& page, SchemeMergeLists& lists) {
  for (int row = 1; row <= page.AnalyteCount(); ++row)
    lists.compounds.emplace_back(page.CompoundGrid.Text(kCompoundName, row),
                                 page.CompoundGrid.Text(kCompoundWeight, row));
}

int LargestInjection(const CurveInfo& info) {
  int m = 0;
  for (int n : info.Injection) m = std::max(m, n);
  return m;
}

void WriteTable(CellTable& table, const std::vector<Cell>& list, int rows) {
  const int cols = std::max(1, (static_cast<int>(list.size()) + rows - 1) / rows);
  table.ClearAll();
  table.SetSize(cols + 1, rows + 1);
  for (size_t i = 0; i < list.size(); ++i) {
    const CellPos cell = InjectionCell(static_cast<int>(i) + 1, rows);
    table.SetText(cell.col, cell.row, list[i].text);
    table.SetFlags(cell.col, cell.row, list[i].flags);
  }
}

}  // namespace

SchemeMergeLists SaveSchemeForMerge(Analysis& a) {
  SchemeMergeLists lists;
  CellTable& conc = a.Page.Data.SchemeGrid;
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  conc.ClearSelection();
  analytes.ClearSelection();
  lists.oldInjections = LargestInjection(a.Store.Info());
  AppendByInjection(conc, lists.oldInjections, lists.concentrations);
  AppendByInjection(analytes, lists.oldInjections, lists.analytes);
  AppendCompounds(a.Page.Compound, lists);
  lists.oldCompounds = static_cast<int>(lists.compounds.size());
  return lists;
}

void MergeScheme(Analysis& a, SchemeMergeLists lists, int newInjections) {
  CellTable& conc = a.Page.Data.SchemeGrid;
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  const size_t firstNew = lists.analytes.size();
  AppendByInjection(conc, newInjections, lists.concentrations);
  AppendByInjection(analytes, newInjections, lists.analytes);
  AppendCompounds(a.Page.Compound, lists);
  // The new file's analytes are rows of their own after the old ones.
  for (size_t i = firstNew; i < lists.analytes.size(); ++i) {
    const int k = WholeNumber(lists.analytes[i].text, 0);
    if (k > 0) lists.analytes[i].text = std::to_string(k + lists.oldCompounds);
  }
  int rows = conc.RowCount() - 1;
  if (rows < 1) rows = a.Page.Data.Rows();
  WriteTable(conc, lists.concentrations, rows);
  WriteTable(analytes, lists.analytes, rows);

  CompoundPage& page = a.Page.Compound;
  CellTable& grid = page.CompoundGrid;
  const int count = std::max<int>(1, static_cast<int>(lists.compounds.size()));
  grid.SetSize(grid.ColCount(), count + 1);
  for (int row = 1; row <= count; ++row) {
    const auto i = static_cast<size_t>(row - 1);
    grid.SetText(0, row, std::to_string(row));
    grid.SetText(kCompoundName, row, i < lists.compounds.size() ? lists.compounds[i].first : "");
    grid.SetText(kCompoundWeight, row, i < lists.compounds.size() ? lists.compounds[i].second : "");
    grid.SetText(kCompoundColour, row, "1");
  }
  page.CompoundUpDown.Position = count;
  page.NumCompoundBox.Text = std::to_string(count);
  RefillAnalyteList(a);
}

}  // namespace delvorin
