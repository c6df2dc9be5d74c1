// The Data page: the injection table that gives every injection its concentration, the
// boxes of the dilution series and the number of table rows.
#pragma once

#include "core/cell_table.h"
#include "core/controls.h"

namespace delvorin {

struct DataPage {
  static constexpr int kStartRows = 10;

  EditBox StockConcBox;  // "Stock conc": the concentration of dilution position 1
  EditBox DilutionBox;   // "Dilution factor" between successive positions
  UpDown RowUpDown{kStartRows, 1, 20, true};
  CellTable SchemeGrid{1, 1};  // one cell per injection, column by column, Rows to a column
  bool SchemeVisible = false;

  // The Rows counter as the table layout reads it: never below 1.
  int Rows() const { return RowUpDown.Position < 1 ? 1 : RowUpDown.Position; }
};

}  // namespace delvorin
