// The Affinity page's controls by name. KmGrid's cells are named as in the window, "C1"
// for the first analyte's cell of the third column: a value typed into an "Rmax" cell fixes
// that site's Rmax, and "*" or "" in a "2", "L" or "F" cell clicks it when it differs.
#include "core/analysis.h"
#include "core/control_builders.h"
#include "core/scheme.h"
#include "core/stages/affinity_page.h"

namespace delvorin {

namespace {

// The grid as one Table control: set returns an error text, or an empty string on success, and
// goes through the same handlers a click or an edit in the window uses.
ControlEntry KmGridEntry() {
  ControlEntry e;
  e.kind = ControlKind::Table;
  e.set = [](Analysis& a, std::string_view name, std::string_view value) -> std::string {
    const auto cell = ParseCellName(name);
    if (!cell) return "\"" + std::string(name) + "\" is no cell name (such as B3)";
    CellTable& grid = a.Page.Affinity.KmGrid;
    // Row 0 holds the column titles, so it is refused even though the grid contains it. The titles
    // are what decide a column's kind.
    if (!grid.Contains(cell->col, cell->row) || cell->row < 1)
      return "cell " + std::string(name) + " lies outside the table";
    const std::string title = grid.Text(cell->col, 0);
    // In the toggle columns the value only says whether the cell should show "*". The cell is
    // clicked only when that differs from its current text. Example: the cell shows "" and the
    // value is "*", so there is one click; setting "*" again does nothing.
    if (title == kKmSecondSite || title == kKmLocal || title == kKmFitted) {
      const std::string& now = grid.Text(cell->col, cell->row);
      if (now == "#") return "cell " + std::string(name) + " does not apply to this row";
      if ((value == "*") != (now == "*")) KmGridMouseDown(a, cell->col, cell->row);
      return {};
    }
    // Other cells are edited as in the window: the cell is selected first, and only a cell that
    // accepts the selection takes the typed text.
    if (!KmGridSelectCell(a, cell->col, cell->row))
      return "cell " + std::string(name) + " cannot be edited (only the Rmax column can)";
    KmGridSetEditText(a, cell->col, cell->row, std::string(value));
    return {};
  };
  // A name that does not parse gives an empty text. Otherwise the cell's text is returned, title
  // row included.
  e.get = [](const Analysis& a, std::string_view name) -> std::string {
    const auto cell = ParseCellName(name);
    return cell ? a.Page.Affinity.KmGrid.Text(cell->col, cell->row) : std::string();
  };
  return e;
}

// Binds a page member to an accessor of the Analysis at hand, so each control reaches its own
// CheckBox without a lambda per control.
template <CheckBox AffinityPage::*member>
CheckBox& Check(Analysis& a) {
  return a.Page.Affinity.*member;
}

template <EditBox AffinityPage::*member>
EditBox& Box(Analysis& a) {
  return a.Page.Affinity.*member;
}

}  // namespace

// Registers each control under the name scripts use. Check boxes pair their accessor with a click
// handler, edit boxes with a change handler, and FitFcTab with the handler that follows the chosen
// flow cell.
void RegisterAffinityControls(ControlRegistry& r) {
  r.Add("FitCheck", CheckBoxControl("FitCheck", Check<&AffinityPage::FitCheck>, FitCheckClick));
  r.Add("FloatCheck",
        CheckBoxControl("FloatCheck", Check<&AffinityPage::FloatCheck>, FloatCheckClick));
  r.Add("IndependentCheck",
        CheckBoxControl("IndependentCheck", Check<&AffinityPage::IndependentCheck>,
                        IndependentCheckClick));
  r.Add("CalcBoundCheck", CheckBoxControl("CalcBoundCheck", Check<&AffinityPage::CalcBoundCheck>,
                                          CalcBoundCheckClick));
  r.Add("NormalizeAffinityCheck",
        CheckBoxControl("NormalizeAffinityCheck", Check<&AffinityPage::NormalizeAffinityCheck>,
                        NormalizeAffinityCheckClick));
  r.Add("MolarItem", CheckBoxControl("MolarItem", Check<&AffinityPage::MolarItem>, MolarItemClick));
  r.Add("AffinityCiCheck", CheckBoxControl("AffinityCiCheck", Check<&AffinityPage::AffinityCiCheck>,
                                           AffinityCiCheckClick));
  r.Add("Rmax1Box", EditBoxControl(Box<&AffinityPage::Rmax1Box>, Rmax1BoxChange));
  r.Add("DrugBox", EditBoxControl(Box<&AffinityPage::DrugBox>, DrugBoxChange));
  r.Add("ProteinBox", EditBoxControl(Box<&AffinityPage::ProteinBox>, ProteinBoxChange));
  r.Add("FitFcTab",
        ListBoxControl(
            "FitFcTab", [](Analysis& a) -> ListBox& { return a.Page.Affinity.FitFcTab; },
            FitFcTabChange));
  r.Add("KmGrid", KmGridEntry());
}

}  // namespace delvorin
