// Reads the method file's one-line settings of the Blank and Compound pages and of the
// tool bar: the blank choice and the blanks taken out, despike, all points, the two
// selectors, the scaling switches and the ligand table. The analytes, which span several
// lines, are read in method_analytes_reader.cpp.
#include <string>

#include "core/analysis.h"
#include "io/method_fields.h"
#include "io/method_parts.h"

namespace delvorin {

namespace {

// The "%d" value of a line, or false with the line noted.
bool ValueNumber(MethodReadState& s, std::string_view line, std::string_view v, int& n) {
  if (ReadIntField(v, n)) return true;
  s.Problem(line, "no number");
  return false;
}

// "%d %n": the row number, then the rest of the value after the blanks that follow it.
// False (and noted) unless the row is one of the ligand table's body rows.
bool LigandRowOf(MethodReadState& s, std::string_view line, std::string_view v, int& row,
                 std::string& rest) {
  if (!ReadIntField(v, row)) {
    s.Problem(line, "no row number");
    return false;
  }
  if (row < 1 || row >= s.a.Page.Compound.LigandGrid.RowCount()) {
    s.Problem(line, "no such ligand row");
    return false;
  }
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  rest = std::string(v);
  return true;
}

void SetScaleSwitches(Analysis& a, bool multiply, bool divide) {
  CompoundPage& page = a.Page.Compound;
  if (multiply) page.ScaleCheck.Checked = a.Switch.Multiply = true;
  if (divide) page.DivideMWCheck.Checked = a.Switch.DivideMW = true;
}

}  // namespace

void ReadBlankKey(MethodReadState& s, std::string_view, std::string_view v) {
  BlankPage& page = s.a.Page.Blank;
  const bool closest = !v.empty() && v.front() == 'C';
  page.BlankNoneButton.Checked = false;
  page.BlankClosestButton.Checked = closest;
  page.BlankAverageButton.Checked = !closest;
  s.a.Switch.Blank = true;
}

void ReadExcludeKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int n = 0;
  if (!ValueNumber(s, line, v, n)) return;
  if (!s.dataLoaded) return;
  std::vector<int>& removed = s.a.Store.Info().BlankRemoved;
  if (n < 0 || n >= s.a.Store.RawCurveCount() || static_cast<size_t>(n) >= removed.size()) {
    s.Problem(line, "no such curve");
    return;
  }
  removed[static_cast<size_t>(n)] = 1;
}

void ReadSpikeKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int n = 0;
  if (ValueNumber(s, line, v, n) && n >= 1) s.a.Tools.DespikeChecked = true;
}

void ReadShowAllKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int n = 0;
  if (!ValueNumber(s, line, v, n)) return;
  s.a.AllPointsState = s.a.Tools.AllPointChecked = n >= 1;
}

void ReadSelAnalyteKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int n = 0;
  if (!ValueNumber(s, line, v, n)) return;
  if (n < 0) {
    s.Problem(line, "no such analyte");
    return;
  }
  // The analyte lines come later and refill the selector; they take this choice again.
  s.selectedAnalyte = n;
  ListBox& list = s.a.AnalyteListBox;
  if (n < static_cast<int>(list.Items.size())) list.ItemIndex = n;
}

void ReadSelFcKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int n = 0;
  if (!ValueNumber(s, line, v, n)) return;
  ListBox& list = s.a.FcListBox;
  if (n < 0 || n >= static_cast<int>(list.Items.size())) {
    s.Problem(line, "no such flow cell");
    return;
  }
  list.ItemIndex = n;
}

// The form of older files: one switch for both the factor and the weights.
void ReadScaleKey(MethodReadState& s, std::string_view, std::string_view v) {
  s.a.Page.Compound.ScaleBox.Text = std::string(v);
  SetScaleSwitches(s.a, true, true);
}

void ReadMultiplyKey(MethodReadState& s, std::string_view, std::string_view v) {
  s.a.Page.Compound.ScaleBox.Text = std::string(v);
  SetScaleSwitches(s.a, true, false);
}

void ReadDivideKey(MethodReadState& s, std::string_view, std::string_view v) {
  if (v.find('M') != std::string_view::npos) SetScaleSwitches(s.a, false, true);
}

void ReadLigandKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int row = 0;
  std::string name;
  if (LigandRowOf(s, line, v, row, name))
    s.a.Page.Compound.LigandGrid.SetText(kLigandName, row, std::move(name));
}

void ReadLigandWeightKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int row = 0;
  std::string weight;
  if (LigandRowOf(s, line, v, row, weight))
    s.a.Page.Compound.LigandGrid.SetText(kLigandColour, row, std::move(weight));
}

void ReadFcColourKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int row = 0;
  std::string colour;
  if (LigandRowOf(s, line, v, row, colour))
    s.a.Page.Compound.LigandGrid.SetText(kLigandColour, row, std::move(colour));
}

}  // namespace delvorin
