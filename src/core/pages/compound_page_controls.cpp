// The Compound page's controls by name: the analyte and ligand tables ("CompoundGrid[A2]" is
// the name of analyte 2, "CompoundGrid[B2]" its molecular weight, "LigandGrid[A1]" the name
// of flow cell 1), the number of analytes, the scaling switches and the two colour buttons.
#include "core/analysis.h"
#include "core/control_builders.h"
#include "core/pages/compound_handlers.h"
#include "core/stages/scale.h"

namespace delvorin {

namespace {

// A colour button by the mode it should show: the button is clicked until it does, so that
// every mode is reached the way the user reaches it.
ControlEntry ColourButtonControl(const char* name, int modes, int CompoundPage::*mode,
                                 void (*click)(Analysis&)) {
  ControlEntry e;
  e.kind = ControlKind::RadioGroup;
  e.set = [name, modes, mode, click](Analysis& a, std::string_view, std::string_view value) {
    int wanted = 0;
    if (!controls::ParseIndex(value, 0, modes - 1, wanted))
      return std::string(name) + " takes a colour mode from 0 to " + std::to_string(modes - 1);
    CompoundPage& page = a.Page.Compound;
    if (mode == &CompoundPage::LigandColourMode && wanted != page.LigandColourMode &&
        !page.LigandColorButtonEnabled)
      return std::string(name) + " is disabled while curves are coloured by analyte";
    for (int i = 0; i < modes && page.*mode != wanted; ++i) click(a);
    return std::string();
  };
  e.get = [mode](const Analysis& a, std::string_view) {
    return std::to_string(a.Page.Compound.*mode);
  };
  e.state = [mode](const Analysis& a) {
    const bool ligand = mode == &CompoundPage::LigandColourMode;
    return ControlState{!ligand || a.Page.Compound.LigandColorButtonEnabled, true};
  };
  return e;
}

}  // namespace

void RegisterCompoundPageControls(ControlRegistry& r) {
  r.Add("CompoundGrid",
        TableCellControl([](Analysis& a) -> CellTable& { return a.Page.Compound.CompoundGrid; }));
  r.Add("LigandGrid",
        TableCellControl([](Analysis& a) -> CellTable& { return a.Page.Compound.LigandGrid; }));
  r.Add("NumCompoundBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Compound.NumCompoundBox; },
                       NumCompoundBoxChange));
  r.Add("CompoundUpDown",
        UpDownControl(
            "CompoundUpDown", [](Analysis& a) -> UpDown& { return a.Page.Compound.CompoundUpDown; },
            CompoundUpDownClick));
  r.Add("ScaleBox", EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Compound.ScaleBox; },
                                   ScaleBoxChange));
  r.Add("ScaleCheck",
        CheckBoxControl(
            "ScaleCheck", [](Analysis& a) -> CheckBox& { return a.Page.Compound.ScaleCheck; },
            ScaleCheckClick));
  r.Add("DivideMWCheck",
        CheckBoxControl(
            "DivideMWCheck", [](Analysis& a) -> CheckBox& { return a.Page.Compound.DivideMWCheck; },
            ScaleCheckClick));
  r.Add("AnalyteColorButton",
        ColourButtonControl("AnalyteColorButton", 3, &CompoundPage::AnalyteColourMode,
                            AnalyteColorButtonClick));
  r.Add("LigandColorButton",
        ColourButtonControl("LigandColorButton", 2, &CompoundPage::LigandColourMode,
                            LigandColorButtonClick));
}

}  // namespace delvorin
