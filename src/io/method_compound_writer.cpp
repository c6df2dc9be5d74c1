// Writes the method file's lines of the Blank and Compound pages and of the tool bar: the
// blank choice and the blanks taken out, despike, all points, the two selectors, the
// ligand names, weights and colours, the analytes with their colour modes and their
// injection table, and the two scaling switches.
#include <string>

#include "core/analysis.h"
#include "core/scheme.h"
#include "fit/number_text.h"
#include "io/method_compound_text.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"

namespace delvorin {

namespace {

void WriteBlankLines(std::string& out, const Analysis& a) {
  if (!a.Switch.Blank) return;
  out += a.Page.Blank.BlankClosestButton.Checked ? "Blank: Closest\n" : "Blank: Average\n";
  if (a.DataLoaded) {
    const std::vector<int>& removed = a.Store.Info().BlankRemoved;
    for (size_t c = 0; c < removed.size(); ++c)
      if (removed[c] == 1) AppendF(out, "Exclude: %zu\n", c);
  }
  out += "\n";
}

void WriteToolLines(std::string& out, const Analysis& a) {
  if (a.Tools.DespikeChecked) out += "Spike: 1111\n\n";
  AppendF(out, "ShowAll: %d\n\n", a.AllPointsState ? 1 : 0);
  if (a.AnalyteListBox.ItemIndex > 0)
    AppendF(out, "SelAnalyte: %d\n\n", a.AnalyteListBox.ItemIndex);
  if (a.FcListBox.ItemIndex > 0) AppendF(out, "SelFc: %d\n\n", a.FcListBox.ItemIndex);
}

// The name a ligand row has after a reset: a line is written only for a name the user gave.
std::string DefaultLigandName(int instrumentMode, int row) {
  if (instrumentMode == 1) return row == 3 ? "Spot R" : "Spot " + std::to_string(row);
  return "Flow cell " + std::to_string(row);
}

void WriteLigandLines(std::string& out, const Analysis& a) {
  const CellTable& ligands = a.Page.Compound.LigandGrid;
  const int spotRows = a.InstrumentMode == 1 ? 3 : kFlowCellCount;
  bool any = false;
  for (int row = 1; row <= spotRows; ++row) {
    const std::string& name = ligands.Text(kLigandName, row);
    if (name == DefaultLigandName(a.InstrumentMode, row)) continue;
    AppendF(out, "Ligand: %d %s\n", row, OneLineText(name).c_str());
    any = true;
  }
  if (any) out += "\n";

  // A weight column that only wider ligand tables have.
  any = false;
  if (ligands.ColCount() > 3) {
    for (int row = 1; row < ligands.RowCount(); ++row) {
      const std::string& weight = ligands.Text(kLigandColour, row);
      if (weight.empty()) continue;
      AppendF(out, "LigMW: %d %s\n", row, OneLineText(weight).c_str());
      any = true;
    }
  }
  if (any) out += "\n";

  any = false;
  for (int row = 1; row <= spotRows; ++row) {
    const std::string& colour = ligands.Text(kLigandColour, row);
    if (colour == "0") continue;
    AppendF(out, "FcColor: %d %s\n", row, OneLineText(colour).c_str());
    any = true;
  }
  if (any) out += "\n";
}

// The colour mode bits that ride on every analyte's colour word.
int ColourModeBits(const CompoundPage& page) {
  if (page.AnalyteColourMode == 1) return kByAnalyteBits;
  if (page.AnalyteColourMode == 2) return kByConcentrationBits;
  return page.LigandColourMode == 1 ? kByFlowCellBits : 0;
}

// The Compound page's injection table, over the rows and columns that the "Rows:" and
// "Cols:" lines announce (the scheme row counter and the Data page's table), which are what
// the reader reads. A cell the table does not have (the counter changed while no data were
// loaded to lay the table out again) is written blocked.
void WriteAnalyteSchemeCells(std::string& out, const Analysis& a) {
  const CellTable& table = a.Page.Compound.AnalyteSchemeGrid;
  const int rows = a.Page.Data.RowUpDown.Position;
  const int cols = a.Page.Data.SchemeGrid.ColCount() - 1;
  for (int row = 1; row <= rows && cols >= 1; ++row) {
    for (int col = 1; col <= cols; ++col) {
      const bool blocked = !table.Contains(col, row) || table.Blocked(col, row);
      out += blocked ? std::string("-") : OneLineText(table.Text(col, row));
      out += col < cols ? "\t" : "\n";
    }
  }
}

void WriteAnalyteLines(std::string& out, const Analysis& a) {
  const CompoundPage& page = a.Page.Compound;
  const int count = page.AnalyteCount();
  if (count < 1) return;
  AppendF(out, "Analytes: %d\n", count);
  const int bits = ColourModeBits(page);
  for (int row = 1; row <= count; ++row) {
    const CellTable& grid = page.CompoundGrid;
    const double weight = ParseNumber(grid.Text(kCompoundWeight, row), 0.0);
    const int colour = WholeNumber(grid.Text(kCompoundColour, row), 1) | bits;
    AppendF(out, "%d %s %s\t%d\n", row, WeightText(weight).c_str(),
            OneLineText(grid.Text(kCompoundName, row)).c_str(), colour);
  }
  WriteAnalyteSchemeCells(out, a);
  out += "\n";
}

}  // namespace

void WriteCompoundLines(std::string& out, const Analysis& a) {
  WriteBlankLines(out, a);
  WriteToolLines(out, a);
  WriteLigandLines(out, a);
  WriteAnalyteLines(out, a);
  if (a.Switch.Multiply)
    AppendF(out, "Multiply: %s\n\n", OneLineText(a.Page.Compound.ScaleBox.Text).c_str());
  if (a.Switch.DivideMW) out += "Divide: MW\n\n";
}

}  // namespace delvorin
