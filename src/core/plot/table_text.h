// The texts of a small printed table, independent of any toolkit: the inset table of a
// Result graph and the tables of the printed report are filled here and drawn by the
// window's printed-table component. A "^" in a cell toggles a subscript when drawn.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

struct TableText {
  std::string Title;  // caption above the table (empty: none)
  bool OuterLines = true;
  bool InnerLines = true;
  // Column-major cells; cell 0 of each column is its header. Columns may differ in length.
  std::vector<std::vector<std::string>> Columns;

  // Appends text to the column (creating missing columns) and returns its row.
  int AddCell(int column, std::string text) {
    if (column < 0) return -1;
    if (Columns.size() <= static_cast<size_t>(column))
      Columns.resize(static_cast<size_t>(column) + 1);
    auto& col = Columns[static_cast<size_t>(column)];
    col.push_back(std::move(text));
    return static_cast<int>(col.size()) - 1;
  }
  // Sets a cell, creating missing columns and padding the column with empty cells.
  void SetCell(int column, int row, std::string text) {
    if (column < 0 || row < 0) return;
    if (Columns.size() <= static_cast<size_t>(column))
      Columns.resize(static_cast<size_t>(column) + 1);
    auto& col = Columns[static_cast<size_t>(column)];
    if (col.size() <= static_cast<size_t>(row)) col.resize(static_cast<size_t>(row) + 1);
    col[static_cast<size_t>(row)] = std::move(text);
  }
  void DeleteColumn(int column) {
    if (column >= 0 && static_cast<size_t>(column) < Columns.size())
      Columns.erase(Columns.begin() + column);
  }
  int RowCount(int column) const {
    return column >= 0 && static_cast<size_t>(column) < Columns.size()
               ? static_cast<int>(Columns[static_cast<size_t>(column)].size())
               : 0;
  }
  void Clear() { Columns.clear(); }
  bool Empty() const { return Columns.empty(); }
};

}  // namespace delvorin
