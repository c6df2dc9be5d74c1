// The Kinetics page's own controls by name: the flow cell tabs, the model buttons, the
// table's cells and row switches, and the table's "No units" item.
//
// A script sets its controls while the window's controls are being set (UpdatingControls),
// when the page's handlers hold back; the model buttons still store the chosen model, which
// the pipeline run after the script applies. The table is laid out for the chosen flow cell
// before one of its cells is set, as the user sees it on the page: "KineticsGrid[B1]=2e5"
// types into the first row's first parameter column, "KineticsGrid[A2]=1" presses the second
// row's switch (0 releases it): column A is the table's first column, the analytes' names
// with their switches.
#include "core/analysis.h"
#include "core/control_builders.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_row_status.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

template <RadioButton KineticsPage::*member>
RadioButton& Button(Analysis& a) {
  return a.Page.Kinetics.*member;
}

void ModelButtonClick(Analysis& a) {
  KineticsPage& page = a.Page.Kinetics;
  if (!a.UpdatingControls) {
    KinCheckClick(a);
    return;
  }
  int model = 0;
  if (page.KinkdButton.Checked) model = 1;
  if (page.KinkakdButton.Checked) model = 2;
  if (page.KinkmkakdButton.Checked) model = 3;
  page.Settings(page.FlowCell()).KineticModel = model;
}

// The table's cell of a name: column A is column 0.
std::optional<CellPos> GridCell(std::string_view name) {
  auto cell = ParseCellName(name);
  if (cell) cell->col -= 1;
  return cell;
}

ControlEntry KineticsGridEntry() {
  ControlEntry e;
  e.kind = ControlKind::Table;
  e.set = [](Analysis& a, std::string_view name, std::string_view value) -> std::string {
    const auto cell = GridCell(name);
    if (!cell) return "\"" + std::string(name) + "\" is no cell name (such as B3)";
    KineticsPageShow(a);
    CellTable& grid = a.Page.Kinetics.KineticsGrid;
    if (!grid.Contains(cell->col, cell->row) || cell->row < 1)
      return "cell " + std::string(name) + " lies outside the table";
    if (cell->col == 0) {
      bool down = false;
      if (!controls::ParseSwitch(value, down))
        return "cell " + std::string(name) + " is a row switch: 1 presses it, 0 releases it";
      if (down != grid.ButtonDown(0, cell->row)) grid.RadioClick(0, cell->row, true);
      return {};
    }
    if (!grid.CanWrite(cell->col, cell->row))
      return "cell " + std::string(name) + " cannot be written (a computed column, or its row " +
             "is switched off)";
    grid.UserWrite(cell->col, cell->row, std::string(value));
    return {};
  };
  e.get = [](const Analysis& a, std::string_view name) -> std::string {
    const auto cell = GridCell(name);
    if (!cell) return {};
    const CellTable& grid = a.Page.Kinetics.KineticsGrid;
    if (cell->col == 0 && cell->row > 0) return grid.ButtonDown(0, cell->row) ? "1" : "0";
    return grid.Text(cell->col, cell->row);
  };
  return e;
}

ControlEntry NoUnitsEntry() {
  ControlEntry e;
  e.kind = ControlKind::CheckBox;
  e.set = [](Analysis& a, std::string_view, std::string_view value) -> std::string {
    bool on = false;
    if (!controls::ParseSwitch(value, on)) return "NoUnits is a check box: 1 or 0";
    if (on != a.Page.Kinetics.NoUnits) KinNoUnitsClick(a);
    return {};
  };
  e.get = [](const Analysis& a, std::string_view) {
    return std::string(a.Page.Kinetics.NoUnits ? "1" : "0");
  };
  return e;
}

}  // namespace

void RegisterKineticsPageControls(ControlRegistry& r) {
  const std::vector<ControlAccess<RadioButton>> models = {
      Button<&KineticsPage::NoKinButton>, Button<&KineticsPage::KinkdButton>,
      Button<&KineticsPage::KinkakdButton>, Button<&KineticsPage::KinkmkakdButton>};
  const char* names[] = {"NoKinButton", "KinkdButton", "KinkakdButton", "KinkmkakdButton"};
  for (size_t i = 0; i < models.size(); ++i)
    r.Add(names[i], RadioButtonControl(names[i], models, i, ModelButtonClick));
  r.Add("KinFcTab",
        ListBoxControl(
            "KinFcTab", [](Analysis& a) -> ListBox& { return a.Page.Kinetics.KinFcTab; },
            KinFcTabChange));
  r.Add("KineticsGrid", KineticsGridEntry());
  r.Add("NoUnits", NoUnitsEntry());
  r.Add("KineticsCiCheck",
        CheckBoxControl(
            "KineticsCiCheck",
            [](Analysis& a) -> CheckBox& { return a.Page.Kinetics.KineticsCiCheck; },
            KineticsCiCheckClick));
}

}  // namespace delvorin
