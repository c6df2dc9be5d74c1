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
#include <array>
#include <utility>

#include "core/analysis.h"
#include "core/control_builders.h"
#include "core/kinetics/kinetics_drift.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_row_status.h"
#include "core/kinetics/model_adoption.h"
#include "core/kinetics/single_cycle_check.h"
#include "core/scheme.h"
#include "fit/model_description.h"

namespace delvorin {

namespace {

// Button i of the model group: NoKinButton for 0, then the models' buttons in model order.
template <size_t I>
RadioButton& ModelButtonAt(Analysis& a) {
  const char* name = I == 0 ? "NoKinButton" : KineticModels()[I - 1]->Button;
  return *KineticModelButton(a.Page.Kinetics, name);
}

template <size_t... I>
std::array<ControlAccess<RadioButton>, sizeof...(I)> ModelButtonAccess(std::index_sequence<I...>) {
  return {ModelButtonAt<I>...};
}

void ModelButtonClick(Analysis& a) {
  KineticsPage& page = a.Page.Kinetics;
  if (!a.UpdatingControls) {
    KinCheckClick(a);
    return;
  }
  page.Settings(page.FlowCell()).KineticModel = CheckedKineticModel(page);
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

// The check reads the chosen flow cell's records, whatever the page last showed.
ControlEntry DriftCheckEntry() {
  ControlEntry e = CheckBoxControl(
      "KinDriftCheck", [](Analysis& a) -> CheckBox& { return a.Page.Kinetics.KinDriftCheck; },
      KinDriftCheckClick);
  e.get = [](const Analysis& a, std::string_view) {
    return std::string(FlowCellDrifts(a, a.Page.Kinetics.FlowCell()) ? "1" : "0");
  };
  return e;
}

}  // namespace

void RegisterKineticsPageControls(ControlRegistry& r) {
  // None, then each model's button in model order.
  std::vector<const char*> names = {"NoKinButton"};
  for (const KineticModelDescription* m : KineticModels()) names.push_back(m->Button);
  const auto access = ModelButtonAccess(std::make_index_sequence<kMaxModelNumber + 1>());
  const std::vector<ControlAccess<RadioButton>> models(
      access.begin(), access.begin() + static_cast<std::ptrdiff_t>(names.size()));
  for (size_t i = 0; i < models.size(); ++i)
    r.Add(names[i], RadioButtonControl(names[i], models, i, ModelButtonClick));
  r.Add("KinFcTab",
        ListBoxControl(
            "KinFcTab", [](Analysis& a) -> ListBox& { return a.Page.Kinetics.KinFcTab; },
            KinFcTabChange));
  r.Add("KineticsGrid", KineticsGridEntry());
  r.Add("NoUnits", NoUnitsEntry());
  r.Add("CompareModelsGroup", ModelComparisonControl());
  r.Add("KineticsCiCheck",
        CheckBoxControl(
            "KineticsCiCheck",
            [](Analysis& a) -> CheckBox& { return a.Page.Kinetics.KineticsCiCheck; },
            KineticsCiCheckClick));
  r.Add("KinDriftCheck", DriftCheckEntry());
  r.Add("SingleCycleCheck", SingleCycleCheckControl());
}

}  // namespace delvorin
