// Joining the injection tables of two files for a merge load: the old injections keep
// their cells, the new ones follow. An analyte row the new file brought is added after the
// old rows; one the analysis already had (the table as the read left it still holds the old
// rows unless the load started afresh) keeps its number, so a merge never repeats a row.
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

using Compound = std::pair<std::string, std::string>;

Compound CompoundOfRow(const CompoundPage& page, int row) {
  return {page.CompoundGrid.Text(kCompoundName, row), page.CompoundGrid.Text(kCompoundWeight, row)};
}

void AppendCompounds(const CompoundPage& page, SchemeMergeLists& lists) {
  for (int row = 1; row <= page.AnalyteCount(); ++row)
    lists.compounds.push_back(CompoundOfRow(page, row));
}

// The joined number of each analyte row of the table as the read left it (index row - 1).
// A name is one analyte, as the readers look names up: a row whose name the joined list
// has (in its own place first, should the user have typed a name twice) is that row, and
// gives it its weight if it had none; a row of a new name is added to the list.
std::vector<int> JoinCompounds(const CompoundPage& page, SchemeMergeLists& lists) {
  std::vector<int> number;
  auto& joined = lists.compounds;
  for (int row = 1; row <= page.AnalyteCount(); ++row) {
    const Compound compound = CompoundOfRow(page, row);
    const auto own = static_cast<size_t>(row - 1);
    auto same = std::find_if(joined.begin(), joined.end(),
                             [&](const Compound& c) { return c.first == compound.first; });
    if (own < joined.size() && joined[own].first == compound.first)
      same = joined.begin() + static_cast<std::ptrdiff_t>(own);
    if (same == joined.end())
      same = joined.insert(same, compound);
    else if (same->second.empty())
      same->second = compound.second;
    number.push_back(static_cast<int>(same - joined.begin()) + 1);
  }
  return number;
}

// The new injections' analyte cells name rows of the table as the read left it; they are
// given the joined numbers (a number past that table stays past the joined one). A new
// injection the tables have no cell for yet is of the first analyte, as a freshly laid out
// table has it.
void RenumberNewAnalytes(const std::vector<int>& number, const CellTable& analytes, size_t firstNew,
                         SchemeMergeLists& lists) {
  const int rows = std::max(1, analytes.RowCount() - 1);
  for (size_t i = firstNew; i < lists.analytes.size(); ++i) {
    std::string& text = lists.analytes[i].text;
    const CellPos cell = InjectionCell(static_cast<int>(i - firstNew) + 1, rows);
    const int k = analytes.Contains(cell.col, cell.row) ? WholeNumber(text, 0) : 1;
    if (k <= 0) continue;
    const auto n = static_cast<size_t>(k);
    text = std::to_string(n <= number.size() ? static_cast<size_t>(number[n - 1])
                                             : n - number.size() + lists.compounds.size());
  }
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
  RenumberNewAnalytes(JoinCompounds(a.Page.Compound, lists), analytes, firstNew, lists);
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
