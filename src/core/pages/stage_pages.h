// The controls of the stage pages that the loader and a reset set: the time windows of
// Zero, Crop, Align, Dmso, Bound and Kinetics, the stage switches' check boxes and radio
// buttons, and the Affinity page's concentration boxes. Default-constructed, each is in
// its start state.
#pragma once

#include "core/controls.h"

namespace delvorin {

struct ZeroPage {
  EditBox StartZeroBox;
  EditBox StopZeroBox;
  CheckBox ZeroCheck;
};

struct CropPage {
  EditBox StartCropBox;
  EditBox StopCropBox;
  EditBox CropSecondsBox;
  CheckBox CropCheck;
  CheckBox CropAverageCheck;
};

struct AlignPage {
  EditBox StartAlignBox;
  EditBox StopAlignBox;
  EditBox InjTimeBox;
  EditBox AlignLabel;
  UpDown AlignUpDown{0, 0, 0, true};  // the browsed curve of the aligned slot, from 0
  UpDown InjTimeUpDown{0, -1000000, 1000000, false};
  CheckBox AlignCheck;
  CheckBox AutoCheck;
  CheckBox SingleCheck{false, false, true};
};

struct RefPage {
  RadioButton RefNoneButton{true};
  RadioButton Ref1Button;
  RadioButton Ref2Button;
  RadioButton Ref3Button;
  RadioButton Ref4Button;
  RadioButton CurveRefButton{true};
  RadioButton JumpRefButton;
  EditBox StopRefBox;  // "Inj end"; active (Enabled) only for a jump
  // Captions that follow the instrument: "Reference flow cell" or "Reference spot".
  EditBox RefGroupCaption{"Reference flow cell"};
  EditBox Ref3Caption{"3"};
  EditBox Ref4Caption{"4"};
};

// DMSOGroup items: 0 "None" (the switch off), 1 "Linear fit", 2 "Second order
// polynomial", 3 "File" (standards of another method file).
struct DmsoPage {
  EditBox StartDMSOBox;
  EditBox StopDMSOBox;
  EditBox InjEndBox;
  EditBox DMSOFileBox{"", false, true};  // editable only with "File"
  RadioGroup DMSOGroup;
};

struct BlankPage {
  RadioButton BlankNoneButton{true};
  RadioButton BlankClosestButton;
  RadioButton BlankAverageButton;
  EditBox BlankWarningLabel{"", true, false};  // the warning panel: text and visibility
};

struct BoundPage {
  EditBox StartBoundBox;
  EditBox StopBoundBox;
  CheckBox BoundCheck;
  EditBox BoundWarningLabel{"", true, false};  // the warning panel: text and visibility
};

struct AffinityPage {
  EditBox DrugBox{"10uM"};
  EditBox ProteinBox{"680uM"};
  ListBox FitFcTab{{"Fc 1", "Fc 2", "Fc 3", "Fc 4"}, 0, true};
};

struct KineticsPage {
  EditBox StartKinBox;
  EditBox EndKinBox;
  ListBox KinFcTab{{"Fc 1", "Fc 2", "Fc 3", "Fc 4"}, 0, true};
};

}  // namespace delvorin
