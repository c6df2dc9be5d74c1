// The print options dialog's controls (caption "Print"): which sections the report holds,
// colour, scale and page decorations, and the experiment's free lines. The dialog is made
// once, so its state lasts for the run; the batch command sets the same controls by name.
#pragma once

#include <string>

#include "core/controls.h"

namespace delvorin {

// The first time the dialog opens, the sections a reader of a report expects are ticked
// (method details, the result tables and graphs, the results summary) and each Result graph
// keeps its own scale: on one common scale the residual graphs print as flat lines and the
// affinity graphs squashed. What the user ticks then lasts for the run.
struct PrintOptions {
  // "Sections": group "Data".
  CheckBox MethodDetailsCheck{true};
  CheckBox AffinityTableCheck{true};
  CheckBox KineticsTableCheck{true};
  // The results summary under the header: model, chi-square, residual sd against the noise
  // and the window of each fit, the data file and the program's version.
  CheckBox SummaryCheck{true};
  // "Replicates": the statistics over the results of one analyte and model.
  CheckBox ReplicatesCheck;
  // "Sections": group "Graphs". ScaleCheck is usable only with "Result page" checked.
  CheckBox PrintGraphCheck{true};
  CheckBox ScaleCheck{true, true, true};
  CheckBox DMSOGraphCheck;
  // "Printer": group "Options".
  std::string PrinterLabel = "Printer: Default";
  CheckBox ColorCheck{true};
  RadioButton Scale100Button{true};
  RadioButton Scale80Button;
  CheckBox PageNameCheck{true};
  CheckBox PageNumberCheck{true};
  // "Experiment": free lines, "\n" between them. Lines with "Temp:" and "Flow rate:" carry
  // the run temperature and the flow rate.
  EditBox ExperimentText;
  // The dialog is open: it was prepared for this showing, so the controls set from now on
  // (by the user, or by a script before it prints) are not prepared over again.
  bool Open = false;
};

}  // namespace delvorin
