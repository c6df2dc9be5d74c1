// The print options dialog's controls by name. Setting one acts on the open dialog: the
// first control set prepares the dialog as the Print button does before showing it, and
// it stays open (its experiment lines are not rewritten again) until the report prints.
// A control the dialog has disabled cannot be set. The experiment's lines come on one line
// with "\n" between them.
#include "core/analysis.h"
#include "core/control_builders.h"
#include "core/report/print_dialog_rules.h"

namespace delvorin {

namespace {

// A control of the open dialog. One the prepared dialog has disabled refuses, saying why
// (disabledWhy follows "<name> is disabled").
ControlEntry InOpenDialog(ControlEntry inner, std::string name, const char* disabledWhy) {
  ControlEntry e = inner;
  e.set = [inner, name, disabledWhy](Analysis& a, std::string_view cell,
                                     std::string_view value) -> std::string {
    if (!a.Page.Print.Open) PreparePrintDialog(a);
    if (inner.state && !inner.state(a).enabled)
      return name + " is disabled" + (disabledWhy ? disabledWhy : "");
    return inner.set(a, cell, value);
  };
  return e;
}

// A script gives the experiment's lines on one line, "\n" (backslash, n) between them.
ControlEntry ExperimentTextControl() {
  ControlEntry e;
  e.kind = ControlKind::EditBox;
  e.set = [](Analysis& a, std::string_view, std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
        text += '\n';
        ++i;
      } else {
        text += value[i];
      }
    }
    a.Page.Print.ExperimentText.Text = text;
    return std::string();
  };
  e.get = [](const Analysis& a, std::string_view) {
    std::string text;
    for (char c : a.Page.Print.ExperimentText.Text)
      text += c == '\n' ? std::string("\\n") : std::string(1, c);
    return text;
  };
  return e;
}

template <auto member>
auto& Field(Analysis& a) {
  return a.Page.Print.*member;
}

template <CheckBox PrintOptions::*member>
void AddCheck(ControlRegistry& r, const char* name, const char* disabledWhy = nullptr,
              Handler click = nullptr) {
  r.Add(name,
        InOpenDialog(CheckBoxControl(name, Field<member>, std::move(click)), name, disabledWhy));
}

}  // namespace

void RegisterPrintControls(ControlRegistry& r) {
  AddCheck<&PrintOptions::MethodDetailsCheck>(r, "MethodDetailsCheck");
  AddCheck<&PrintOptions::AffinityTableCheck>(r, "AffinityTableCheck",
                                              ": no flow cell has an affinity fit");
  AddCheck<&PrintOptions::KineticsTableCheck>(r, "KineticsTableCheck",
                                              ": no flow cell has a kinetic model");
  AddCheck<&PrintOptions::SummaryCheck>(r, "SummaryCheck");
  AddCheck<&PrintOptions::ReplicatesCheck>(r, "ReplicatesCheck",
                                           ": no flow cell has a kinetic model or an affinity fit");
  AddCheck<&PrintOptions::PrintGraphCheck>(r, "PrintGraphCheck", nullptr, PrintGraphCheckClick);
  // The Compound page has a ScaleCheck of its own (the multiply switch).
  AddCheck<&PrintOptions::ScaleCheck>(r, "PrintScaleCheck",
                                      " while PrintGraphCheck (\"Result page\") is off");
  AddCheck<&PrintOptions::DMSOGraphCheck>(r, "DMSOGraphCheck",
                                          " while the solvent correction is off");
  AddCheck<&PrintOptions::ColorCheck>(r, "ColorCheck");
  AddCheck<&PrintOptions::PageNameCheck>(r, "PageNameCheck");
  AddCheck<&PrintOptions::PageNumberCheck>(r, "PageNumberCheck");
  const std::vector<ControlAccess<RadioButton>> scale = {Field<&PrintOptions::Scale100Button>,
                                                         Field<&PrintOptions::Scale80Button>};
  r.Add("Scale100Button", InOpenDialog(RadioButtonControl("Scale100Button", scale, 0, nullptr),
                                       "Scale100Button", nullptr));
  r.Add("Scale80Button", InOpenDialog(RadioButtonControl("Scale80Button", scale, 1, nullptr),
                                      "Scale80Button", nullptr));
  r.Add("ExperimentText", InOpenDialog(ExperimentTextControl(), "ExperimentText", nullptr));
}

}  // namespace delvorin
