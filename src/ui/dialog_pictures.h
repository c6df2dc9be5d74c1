// The reorder, chop and hide dialogs opened without waiting, filled as their commands fill
// them, so that a picture of each can be taken (delvorin --grab-dialog).
#pragma once

#include <string>

class QWidget;

namespace delvorin {

class Analysis;

// "reorder", "chop" or "hide".
bool IsDataDialogName(const std::string& name);

// Shows the named dialog of the window, filled from the loaded curves; nullptr when it
// cannot open (no data loaded). The chop dialog opens on the injections of a script's
// ChopSelection (the first injection when none is chosen) with its ChopCuts placed; it is
// deleted when closed.
QWidget* ShowDataDialog(Analysis& analysis, QWidget* window, const std::string& name);

}  // namespace delvorin
