// The controls of the Zero, Crop, Align, Ref, Dmso, Blank and Bound pages by name.
#include "core/analysis.h"
#include "core/control_builders.h"
#include "core/stages/align.h"
#include "core/stages/blank.h"
#include "core/stages/bound.h"
#include "core/stages/reference.h"
#include "core/stages/solvent.h"
#include "core/stages/zero_crop.h"

namespace delvorin {

namespace {

// Each entry pairs a name with a lambda that finds the control inside whatever Analysis it is
// given, plus the stage's handler. The lambdas capture nothing, so the registry holds no Analysis
// of its own.
void RegisterZeroCrop(ControlRegistry& r) {
  r.Add("StartZeroBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Zero.StartZeroBox; },
                       StartZeroBoxChange));
  r.Add("StopZeroBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Zero.StopZeroBox; },
                       StopZeroBoxChange));
  // Check boxes also pass their name to the builder as well as to Add. The two strings are the
  // same for every check box here.
  r.Add("ZeroCheck",
        CheckBoxControl(
            "ZeroCheck", [](Analysis& a) -> CheckBox& { return a.Page.Zero.ZeroCheck; },
            ZeroCheckClick));
  r.Add("StartCropBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Crop.StartCropBox; },
                       StartCropBoxChange));
  r.Add("StopCropBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Crop.StopCropBox; },
                       StopCropBoxChange));
  r.Add("CropSecondsBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Crop.CropSecondsBox; },
                       CropSecondsBoxChange));
  r.Add("CropCheck",
        CheckBoxControl(
            "CropCheck", [](Analysis& a) -> CheckBox& { return a.Page.Crop.CropCheck; },
            CropCheckClick));
  r.Add(
      "CropAverageCheck",
      CheckBoxControl(
          "CropAverageCheck", [](Analysis& a) -> CheckBox& { return a.Page.Crop.CropAverageCheck; },
          CropAverageCheckClick));
}

void RegisterAlign(ControlRegistry& r) {
  r.Add("StartAlignBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Align.StartAlignBox; },
                       StartAlignBoxChange));
  r.Add("StopAlignBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Align.StopAlignBox; },
                       StopAlignBoxChange));
  r.Add("InjTimeBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Align.InjTimeBox; },
                       InjTimeBoxChange));
  r.Add("AlignCheck",
        CheckBoxControl(
            "AlignCheck", [](Analysis& a) -> CheckBox& { return a.Page.Align.AlignCheck; },
            AlignCheckClick));
  r.Add("AutoCheck",
        CheckBoxControl(
            "AutoCheck", [](Analysis& a) -> CheckBox& { return a.Page.Align.AutoCheck; },
            AutoCheckClick));
  r.Add("SingleCheck",
        CheckBoxControl(
            "SingleCheck", [](Analysis& a) -> CheckBox& { return a.Page.Align.SingleCheck; },
            SingleCheckClick));
  // The up-down control is built like a check box: a name, an accessor and a click handler.
  r.Add("AlignUpDown",
        UpDownControl(
            "AlignUpDown", [](Analysis& a) -> UpDown& { return a.Page.Align.AlignUpDown; },
            AlignUpDownClick));
}

void RegisterReference(ControlRegistry& r) {
  // Every button is built with the accessors of its whole group and its own index, so the builder
  // can reach its siblings. All five share RefNoneButtonClick, which has to tell them apart.
  const std::vector<ControlAccess<RadioButton>> buttons = {
      [](Analysis& a) -> RadioButton& { return a.Page.Ref.RefNoneButton; },
      [](Analysis& a) -> RadioButton& { return a.Page.Ref.Ref1Button; },
      [](Analysis& a) -> RadioButton& { return a.Page.Ref.Ref2Button; },
      [](Analysis& a) -> RadioButton& { return a.Page.Ref.Ref3Button; },
      [](Analysis& a) -> RadioButton& { return a.Page.Ref.Ref4Button; }};
  // Index i names button i, so reordering one list without the other would register a button under
  // another's name.
  const char* names[] = {"RefNoneButton", "Ref1Button", "Ref2Button", "Ref3Button", "Ref4Button"};
  for (size_t i = 0; i < buttons.size(); ++i)
    r.Add(names[i], RadioButtonControl(names[i], buttons, i, RefNoneButtonClick));
  // A separate group of two buttons, both handled by CurveRefButtonClick.
  const std::vector<ControlAccess<RadioButton>> subtract = {
      [](Analysis& a) -> RadioButton& { return a.Page.Ref.CurveRefButton; },
      [](Analysis& a) -> RadioButton& { return a.Page.Ref.JumpRefButton; }};
  r.Add("CurveRefButton", RadioButtonControl("CurveRefButton", subtract, 0, CurveRefButtonClick));
  r.Add("JumpRefButton", RadioButtonControl("JumpRefButton", subtract, 1, CurveRefButtonClick));
  r.Add("StopRefBox", EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Ref.StopRefBox; },
                                     StopRefBoxChange));
}

void RegisterBlank(ControlRegistry& r) {
  // The same shape as the reference group: three buttons at indexes 0 to 2, all handled by
  // BlankNoneButtonClick.
  const std::vector<ControlAccess<RadioButton>> buttons = {
      [](Analysis& a) -> RadioButton& { return a.Page.Blank.BlankNoneButton; },
      [](Analysis& a) -> RadioButton& { return a.Page.Blank.BlankClosestButton; },
      [](Analysis& a) -> RadioButton& { return a.Page.Blank.BlankAverageButton; }};
  const char* names[] = {"BlankNoneButton", "BlankClosestButton", "BlankAverageButton"};
  for (size_t i = 0; i < buttons.size(); ++i)
    r.Add(names[i], RadioButtonControl(names[i], buttons, i, BlankNoneButtonClick));
}

void RegisterSolvent(ControlRegistry& r) {
  // StopDMSOBoxChange only calls StartDMSOBoxChange. Both mark the window as the user's and
  // schedule a run while the correction is on.
  r.Add("StartDMSOBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Dmso.StartDMSOBox; },
                       StartDMSOBoxChange));
  r.Add("StopDMSOBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Dmso.StopDMSOBox; },
                       StopDMSOBoxChange));
  r.Add("InjEndBox", EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Dmso.InjEndBox; },
                                    InjEndBoxChange));
  // Its handler reads the standards as soon as the text names an existing file, even while
  // controls are being set.
  r.Add("DMSOFileBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Dmso.DMSOFileBox; },
                       DMSOFileBoxChange));
  // The item count of 4 matches DMSOGroupClick, which clamps the index to 0..3. Item 0 turns the
  // correction off, items 1 and 2 become the fit order, and item 3 takes standards from a file.
  r.Add("DMSOGroup",
        RadioGroupControl(
            "DMSOGroup", [](Analysis& a) -> RadioGroup& { return a.Page.Dmso.DMSOGroup; }, 4,
            DMSOGroupClick));
}

void RegisterBound(ControlRegistry& r) {
  r.Add("StartBoundBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Bound.StartBoundBox; },
                       StartBoundBoxChange));
  r.Add("StopBoundBox",
        EditBoxControl([](Analysis& a) -> EditBox& { return a.Page.Bound.StopBoundBox; },
                       StopBoundBoxChange));
  r.Add("BoundCheck",
        CheckBoxControl(
            "BoundCheck", [](Analysis& a) -> CheckBox& { return a.Page.Bound.BoundCheck; },
            BoundCheckClick));
  r.Add("BoundPerStepCheck",
        CheckBoxControl(
            "BoundPerStepCheck",
            [](Analysis& a) -> CheckBox& { return a.Page.Bound.BoundPerStepCheck; },
            BoundPerStepCheckClick));
}

}  // namespace

// Adds every page's controls to the one registry; each helper does nothing but call Add.
void RegisterStageControls(ControlRegistry& registry) {
  RegisterZeroCrop(registry);
  RegisterAlign(registry);
  RegisterReference(registry);
  RegisterSolvent(registry);
  RegisterBlank(registry);
  RegisterBound(registry);
}

}  // namespace delvorin
