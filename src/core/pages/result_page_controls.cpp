// The Result page's seven check buttons by name, so that a script chooses the graphs the
// page builds as the user does.
#include <string>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/pages/result_page.h"

namespace delvorin {

namespace {

using ResultSwitch = bool ResultPage::*;

// Whether the button can be pressed: the affinity and trend graphs need the bound
// responses, the models a kinetic model, the residuals a model or an affinity fit.
bool ButtonEnabled(const Analysis& a, ResultSwitch s) {
  const bool anyModel = a.Page.Kinetics.AnyModel();
  if (s == &ResultPage::ShowConc || s == &ResultPage::ShowTrend) return a.Switch.Bound;
  if (s == &ResultPage::ShowModel) return anyModel;
  if (s == &ResultPage::ShowResidual) return anyModel || a.Page.Affinity.AnyFitOn();
  return true;
}

ControlEntry ResultButton(const std::string& name, ResultSwitch s) {
  ControlEntry e;
  e.kind = ControlKind::CheckBox;
  e.set = [name, s](Analysis& a, std::string_view, std::string_view value) {
    bool on = false;
    if (!controls::ParseSwitch(value, on)) return name + " takes 1 or 0";
    a.Page.Result.*s = on;
    a.RunPipeline(StageResult);
    return std::string();
  };
  e.get = [s](const Analysis& a, std::string_view) {
    return std::string(a.Page.Result.*s ? "1" : "0");
  };
  e.state = [s](const Analysis& a) { return ControlState{ButtonEnabled(a, s), true}; };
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
