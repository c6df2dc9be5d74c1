// The Result page's seven check buttons by name, so that a script chooses the graphs the
// page builds as the user does: the button's handler runs, and a disabled button cannot be
// pressed.
#include <string>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/pages/result_page.h"
#include "core/result/result_stage.h"

namespace delvorin {

namespace {

// The button of a switch as the tool bar shows it while the page is active.
ResultButtonState ButtonOf(const Analysis& a, ResultSwitch s) {
  const ResultButtons b = UpdateResultButtons(a, true);
  if (s == &ResultPage::ShowLigand) return b.ShowLigand;
  if (s == &ResultPage::ShowAnalyte) return b.ShowAnalyte;
  if (s == &ResultPage::ShowTime) return b.ShowTime;
  if (s == &ResultPage::ShowConc) return b.ShowConc;
  if (s == &ResultPage::ShowTrend) return b.ShowTrend;
  if (s == &ResultPage::ShowModel) return b.ShowModel;
  return b.ShowResidual;
}

// Why a button is disabled: the affinity and trend graphs need the bound responses, the
// models a kinetic model, the residuals a model or an affinity fit.
std::string DisabledReason(ResultSwitch s) {
  if (s == &ResultPage::ShowConc || s == &ResultPage::ShowTrend)
    return " is disabled while the bound responses are off";
  if (s == &ResultPage::ShowModel) return " is disabled without a kinetic model";
  return " is disabled without a kinetic model or an affinity fit";
}

ControlEntry ResultButton(const std::string& name, ResultSwitch s) {
  ControlEntry e;
  e.kind = ControlKind::CheckBox;
  e.set = [name, s](Analysis& a, std::string_view, std::string_view value) {
    bool on = false;
    if (!controls::ParseSwitch(value, on)) return name + " takes 1 or 0";
    if (!ButtonOf(a, s).Enabled) return name + DisabledReason(s);
    // The button's state goes into the switch as the widget's would, also while a script
    // applies its settings with the handlers held still (the run follows them).
    a.Page.Result.*s = on;
    ResultSwitchButtonClick(a, s, on);
    return std::string();
  };
  e.get = [s](const Analysis& a, std::string_view) {
    return std::string(a.Page.Result.*s ? "1" : "0");
  };
  e.state = [s](const Analysis& a) { return ControlState{ButtonOf(a, s).Enabled, true}; };
  return e;
}

}  // namespace

void RegisterResultPageControls(ControlRegistry& r) {
  r.Add("ShowLigandButton", ResultButton("ShowLigandButton", &ResultPage::ShowLigand));
  r.Add("ShowAnalyteButton", ResultButton("ShowAnalyteButton", &ResultPage::ShowAnalyte));
  r.Add("ShowTimeButton", ResultButton("ShowTimeButton", &ResultPage::ShowTime));
  r.Add("ShowConcButton", ResultButton("ShowConcButton", &ResultPage::ShowConc));
  r.Add("ShowTrendButton", ResultButton("ShowTrendButton", &ResultPage::ShowTrend));
  r.Add("ShowModelButton", ResultButton("ShowModelButton", &ResultPage::ShowModel));
  r.Add("ShowResidualButton", ResultButton("ShowResidualButton", &ResultPage::ShowResidual));
}

}  // namespace delvorin
