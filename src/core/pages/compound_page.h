// The Compound page: what is immobilised on each flow cell (ligand table), what is injected
// (analyte table with molecular weights), each injection's analyte number, the two colour
// modes and the scaling switches.
#pragma once

#include <string>

#include "core/cell_table.h"
#include "core/controls.h"

namespace delvorin {

// Columns of the ligand table: number, name, colour.
inline constexpr int kLigandName = 1;
inline constexpr int kLigandColour = 2;
// Columns of the analyte table: number, name, molecular weight, colour.
inline constexpr int kCompoundName = 1;
inline constexpr int kCompoundWeight = 2;
inline constexpr int kCompoundColour = 3;
inline constexpr int kFlowCellCount = 4;

struct CompoundPage {
  CellTable LigandGrid{3, kFlowCellCount + 1};
  CellTable CompoundGrid{4, 2};
  CellTable AnalyteSchemeGrid{1, 1};
  EditBox NumCompoundBox{"1"};
  UpDown CompoundUpDown{1, 1, 10000, true};
  EditBox ScaleBox{"100"};
  CheckBox ScaleCheck;
  CheckBox DivideMWCheck;
  int AnalyteColourMode = 0;  // 0 off, 1 by analyte, 2 by concentration
  int LigandColourMode = 0;   // 0 off, 1 by flow cell
  bool LigandColorButtonEnabled = true;

  // Number of analytes (rows of the analyte table below its title row).
  int AnalyteCount() const { return CompoundGrid.RowCount() - 1; }
  const std::string& AnalyteName(int analyte) const {
    return CompoundGrid.Text(kCompoundName, analyte);
  }
};

// The start state of the page: one analyte row "1", "Analyte 1", "", "1"; the ligand names
// of the instrument mode (spots for mode 1) and colour "1"; colour modes off; scaling off.
void ResetCompoundPage(CompoundPage& page, int instrumentMode);

}  // namespace delvorin
