// The kinetics options dialog's controls by name, and the Kinetics page's "Inj start" and
// "Inj end" boxes. Setting a dialog control is one visit of the dialog: it is filled from
// the chosen flow cell, the control is set as the user would set it, and OK is pressed, so
// that an invalid link is refused with the dialog's own message and a valid set-up is
// applied; the result stage is recomputed as the dialog closes.
#include "core/analysis.h"
#include "core/control_builders.h"
#include "core/kinetics/kinetics_options.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/kinetics/kinetics_steps_tab.h"

namespace delvorin {

namespace {

using Dialog = KineticsOptionsDialog;

// Whether the control can be reached once the dialog is filled: "" or why not.
using Reachable = std::string (*)(Analysis&, std::string_view cell);

std::string Always(Analysis&, std::string_view) {
  return {};
}

std::string BeginAllReachable(Analysis& a, std::string_view) {
  return a.Page.KineticsOptions.BeginAllButton.Checked
             ? std::string()
             : "the Begin tab's \"All\" box and \"Fit\" are disabled while \"Separate\" is chosen";
}

std::string EndAllReachable(Analysis& a, std::string_view) {
  return a.Page.KineticsOptions.EndAllButton.Checked
             ? std::string()
             : "the End tab's \"All\" box and \"Fit\" are disabled while \"Separate\" is chosen";
}

std::string BeginGridReachable(Analysis& a, std::string_view) {
  return a.Page.KineticsOptions.BeginGridEnabled
             ? std::string()
             : "BeginGrid is disabled while \"All\" is chosen on the Begin tab";
}

std::string EndGridReachable(Analysis& a, std::string_view) {
  return a.Page.KineticsOptions.EndGridEnabled
             ? std::string()
             : "EndGrid is disabled while \"All\" is chosen on the End tab";
}

// One visit of the dialog around the control's own setter.
ControlEntry DialogVisit(ControlEntry inner, Reachable reachable) {
  ControlEntry e = inner;
  e.set = [inner, reachable](Analysis& a, std::string_view cell,
                             std::string_view value) -> std::string {
    FillKineticsOptions(a);
    if (std::string why = reachable(a, cell); !why.empty()) return why;
    if (std::string error = inner.set(a, cell, value); !error.empty()) return error;
    if (std::string error = CheckKineticLinks(a); !error.empty()) {
      CloseKineticsOptions(a);  // as Cancel: nothing is applied
      return error;
    }
    ApplyKineticsOptions(a);
    a.RefreshActivePage();
    CloseKineticsOptions(a);
    return {};
  };
  return e;
}

ControlEntry StepsVisit(ControlEntry inner) {
  return DialogVisit(std::move(inner), Always);
}

// A control of the dialog's model, for any kind of control.
template <auto member>
auto& Field(Analysis& a) {
  return a.Page.KineticsOptions.*member;
}

template <EditBox KineticsPage::*member>
EditBox& PageBox(Analysis& a) {
  return a.Page.Kinetics.*member;
}

template <EditBox Dialog::*member>
void AddBox(ControlRegistry& r, const char* name, Reachable reachable = Always) {
  r.Add(name, DialogVisit(EditBoxControl(Field<member>, nullptr), reachable));
}

template <CheckBox Dialog::*member>
void AddCheck(ControlRegistry& r, const char* name, Reachable reachable = Always) {
  r.Add(name, DialogVisit(CheckBoxControl(name, Field<member>, nullptr), reachable));
}

template <CellTable Dialog::*member>
void AddGrid(ControlRegistry& r, const char* name, Reachable reachable = Always) {
  r.Add(name, DialogVisit(TableCellControl(Field<member>), reachable));
}

// A box set by name is the user's edit, also while a script holds the other handlers still:
// the kinetics stage does not read the box, so an ignored edit would be lost.
template <void (*handler)(Analysis&)>
void UserEdit(Analysis& a) {
  const bool updating = a.UpdatingControls;
  a.UpdatingControls = false;
  handler(a);
  a.UpdatingControls = updating;
}

}  // namespace

void RegisterKineticsOptionsControls(ControlRegistry& r) {
  AddBox<&Dialog::BeginAllBox>(r, "BeginAllBox", BeginAllReachable);
  AddBox<&Dialog::EndAllBox>(r, "EndAllBox", EndAllReachable);
  AddBox<&Dialog::MaxRateBox>(r, "MaxRateBox");
  AddBox<&Dialog::MaxChangeBox>(r, "MaxChangeBox");
  AddBox<&Dialog::MaxItersBox>(r, "MaxItersBox");
  AddBox<&Dialog::UpdateBox>(r, "UpdateBox");

  AddCheck<&Dialog::FitStartCheck>(r, "FitStartCheck", BeginAllReachable);
  AddCheck<&Dialog::FitStopCheck>(r, "FitStopCheck", EndAllReachable);
  AddCheck<&Dialog::RestartKinCheck>(r, "RestartKinCheck");
  AddCheck<&Dialog::NormalizeCheck>(r, "NormalizeCheck");
  AddCheck<&Dialog::ZeroConcKinCheck>(r, "ZeroConcKinCheck");

  const std::vector<ControlAccess<RadioButton>> begin = {Field<&Dialog::BeginAllButton>,
                                                         Field<&Dialog::BeginSeparateButton>};
  const std::vector<ControlAccess<RadioButton>> end = {Field<&Dialog::EndAllButton>,
                                                       Field<&Dialog::EndSeparateButton>};
  r.Add("BeginAllButton",
        DialogVisit(RadioButtonControl("BeginAllButton", begin, 0, BeginAllButtonClick), Always));
  r.Add("BeginSeparateButton",
        DialogVisit(RadioButtonControl("BeginSeparateButton", begin, 1, BeginSeparateButtonClick),
                    Always));
  r.Add("EndAllButton",
        DialogVisit(RadioButtonControl("EndAllButton", end, 0, EndAllButtonClick), Always));
  r.Add(
      "EndSeparateButton",
      DialogVisit(RadioButtonControl("EndSeparateButton", end, 1, EndSeparateButtonClick), Always));

  AddGrid<&Dialog::BeginGrid>(r, "BeginGrid", BeginGridReachable);
  AddGrid<&Dialog::EndGrid>(r, "EndGrid", EndGridReachable);
  AddGrid<&Dialog::BulkGrid>(r, "BulkGrid");
  AddGrid<&Dialog::LinkGrid>(r, "LinkGrid");
  RegisterStepsControls(r, StepsVisit);

  r.Add("StartKinBox",
        EditBoxControl(PageBox<&KineticsPage::StartKinBox>, UserEdit<StartKinBoxChange>));
  r.Add("EndKinBox", EditBoxControl(PageBox<&KineticsPage::EndKinBox>, UserEdit<EndKinBoxChange>));
}

}  // namespace delvorin
