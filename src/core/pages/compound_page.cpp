/*
 * Puts the Compound page back to its start state for an instrument mode. The ligand table gets
 * four flow-cell rows named for the mode, the analyte table is cut back to a single default
 * analyte, and the boxes, switches and colour modes return to their defaults.
 */
#include "core/pages/compound_page.h"

#include <array>
#include <string>

namespace delvorin {

void ResetCompoundPage(CompoundPage& page, int instrumentMode) {
  static constexpr std::array<const char*, kFlowCellCount> kFlowCellNames = {
      "Flow cell 1", "Flow cell 2", "Flow cell 3", "Flow cell 4"};
  static constexpr std::array<const char*, kFlowCellCount> kSpotNames = {"Spot 1", "Spot 2",
                                                                         "Spot R", ""};
  CellTable& ligands = page.LigandGrid;
  ligands.SetSize(3, kFlowCellCount + 1);
  ligands.SetText(0, 0, instrumentMode == 1 ? "Sp" : "Fc");
  ligands.SetText(kLigandName, 0, "Name");
  for (int row = 1; row <= kFlowCellCount; ++row) {
    const auto i = static_cast<size_t>(row - 1);
    // Mode 1 has three spots, so its fourth row gets no number and the empty fourth spot name.
    const bool spotless = instrumentMode == 1 && row == kFlowCellCount;
    ligands.SetText(0, row, spotless ? "" : std::to_string(row));
    ligands.SetText(kLigandName, row, instrumentMode == 1 ? kSpotNames[i] : kFlowCellNames[i]);
    ligands.SetText(kLigandColour, row, "1");
  }
  // The number and colour columns are read-only; colours change only through the colour buttons.
  ligands.SetReadOnlyCol(0, true);
  ligands.SetReadOnlyCol(kLigandColour, true);

  CellTable& compounds = page.CompoundGrid;
  // The table is cleared before resizing, so the title row and the single analyte row carry only
  // the text written below.
  compounds.ClearAll();
  compounds.SetSize(4, 2);
  compounds.SetText(kCompoundName, 0, "Name");
  compounds.SetText(kCompoundWeight, 0, "MW");
  compounds.SetText(0, 1, "1");
  compounds.SetText(kCompoundName, 1, "Analyte 1");
  compounds.SetText(kCompoundWeight, 1, "");
  compounds.SetText(kCompoundColour, 1, "1");
  compounds.SetReadOnlyCol(kCompoundColour, true);

  page.NumCompoundBox = EditBox{"1"};
  page.CompoundUpDown.Position = 1;
  page.ScaleBox = EditBox{"100"};
  page.ScaleCheck = CheckBox{};
  page.DivideMWCheck = CheckBox{};
  page.AnalyteColourMode = 0;
  page.LigandColourMode = 0;
  page.LigandColorButtonEnabled = true;
}

}  // namespace delvorin
