// A dialog's OK (or Done) pressed by a script, as the user would press it after the
// command that opens the dialog: a dialog that is not open yet is opened (filled) first,
// then its own OK handler runs with its checks.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

class Analysis;

// The dialogs a script can press: "ReorderDialog", "ChopDialog", "HideDialog".
inline constexpr const char* kPressableDialogs = "ReorderDialog, ChopDialog or HideDialog";

// Opens the dialog when it is not open (the reorder and hide dialogs are filled from the
// loaded curves; a chop dialog takes its ChopSelection) and presses OK. Returns "" when the
// dialog closed, otherwise why not (no data, nothing selected, no cut, or the message a
// failed check showed).
std::string PressDialog(Analysis& a, std::string_view dialog);

// Opening as the dialog's command does, for a script that sets a control of a dialog that
// is not open: "" or why it cannot open.
std::string OpenReorderForScript(Analysis& a);
std::string OpenHideForScript(Analysis& a);

}  // namespace delvorin
