// The Fix and Float buttons by name. A button acts on the selected cells, so a script names
// the cells it would select: "FixButton=B1:D1" fixes the first row's first three
// parameters of the kinetics table (column A is the table's names column, as in the
// table's own cell names), and "OptionsFloatButton=BulkGrid[C1:C8]" opens the options
// dialog, selects those cells of its Bulk RI tab, presses the dialog's Float and OK.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/kinetics/kinetics_options.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

// "B1" or "B1:D3" as the corner cells of a block; columnShift is subtracted from the
// columns (1 for the kinetics table, whose column A is column 0).
std::optional<std::pair<CellPos, CellPos>> ParseBlock(std::string_view text, int columnShift) {
  const size_t colon = text.find(':');
  auto first = ParseCellName(text.substr(0, colon));
  auto last = colon == std::string_view::npos ? first : ParseCellName(text.substr(colon + 1));
  if (!first || !last) return std::nullopt;
  first->col -= columnShift;
  last->col -= columnShift;
  if (first->col > last->col) std::swap(first->col, last->col);
  if (first->row > last->row) std::swap(first->row, last->row);
  return std::make_pair(*first, *last);
}

// Selects exactly the block's cells that can be selected; false when none can.
bool SelectBlock(CellTable& grid, const std::pair<CellPos, CellPos>& block) {
  grid.ClearSelection();
  bool any = false;
  for (int row = block.first.row; row <= block.second.row; ++row)
    for (int col = block.first.col; col <= block.second.col; ++col)
      if (grid.Contains(col, row) && grid.CanSelect(col, row)) {
        grid.SetSelected(col, row, true);
        any = true;
      }
  return any;
}

ControlEntry PageButton(bool fix) {
  ControlEntry e;
  e.kind = ControlKind::EditBox;
  e.set = [fix](Analysis& a, std::string_view, std::string_view value) -> std::string {
    const auto block = ParseBlock(value, 1);
    if (!block) return "\"" + std::string(value) + "\" names no cells (such as B1 or B1:D2)";
    KineticsPageShow(a);
    CellTable& grid = a.Page.Kinetics.KineticsGrid;
    if (!SelectBlock(grid, *block))
      return "no cell of " + std::string(value) + " can be selected in the kinetics table";
    if (fix)
      FixActionExecute(a);
    else
      FloatActionExecute(a);
    grid.ClearSelection();
    ClearFitUncertainty(a);
    RefreshKineticsTable(a);
    return {};
  };
  e.get = [](const Analysis&, std::string_view) { return std::string(); };
  return e;
}

// The dialog's grid of a name and the tab that shows it.
CellTable* DialogGrid(KineticsOptionsDialog& d, std::string_view name, int& tab) {
  if (name == "BeginGrid") return tab = BeginTab, &d.BeginGrid;
  if (name == "EndGrid") return tab = EndTab, &d.EndGrid;
  if (name == "BulkGrid") return tab = BulkTab, &d.BulkGrid;
  return nullptr;
}

ControlEntry DialogButton(bool fix) {
  ControlEntry e;
  e.kind = ControlKind::EditBox;
  e.set = [fix](Analysis& a, std::string_view, std::string_view value) -> std::string {
    const size_t open = value.find('[');
    if (open == std::string_view::npos || value.back() != ']')
      return "\"" + std::string(value) + "\" names no cells (such as BulkGrid[C1:C8])";
    const auto block = ParseBlock(value.substr(open + 1, value.size() - open - 2), 0);
    FillKineticsOptions(a);
    KineticsOptionsDialog& d = a.Page.KineticsOptions;
    int tab = BeginTab;
    CellTable* grid = DialogGrid(d, value.substr(0, open), tab);
    std::string error;
    if (!grid)
      error = "the dialog's Fix and Float act on BeginGrid, EndGrid or BulkGrid";
    else if ((grid == &d.BeginGrid && !d.BeginGridEnabled) ||
             (grid == &d.EndGrid && !d.EndGridEnabled))
      error = std::string(value.substr(0, open)) + " is disabled while \"All\" is chosen";
    else if (!block)
      error = "\"" + std::string(value) + "\" names no cells (such as BulkGrid[C1:C8])";
    else if (!SelectBlock(*grid, *block))
      error = "no cell of " + std::string(value) + " can be selected";
    if (!error.empty()) {
      CloseKineticsOptions(a);
      return error;
    }
    d.ActiveTab = tab;
    KineticsOptionsFix(a, fix);
    ApplyKineticsOptions(a);
    a.RefreshActivePage();
    CloseKineticsOptions(a);
    return {};
  };
  e.get = [](const Analysis&, std::string_view) { return std::string(); };
  return e;
}

}  // namespace

void RegisterKineticsFixControls(ControlRegistry& r) {
  r.Add("FixButton", PageButton(true));
  r.Add("FloatButton", PageButton(false));
  r.Add("OptionsFixButton", DialogButton(true));
  r.Add("OptionsFloatButton", DialogButton(false));
}

}  // namespace delvorin
