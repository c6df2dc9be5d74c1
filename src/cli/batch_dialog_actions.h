// The dialogs' OK pressed from the command line.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

// --press DIALOG: ReorderDialog, ChopDialog or HideDialog, filled as its command fills it
// unless a --set of one of its controls opened it already.
bool RunPressAction(Analysis& a, const std::string& argument, std::string& error);

}  // namespace delvorin
