// The Undo and Redo tool buttons as batch actions: --undo and --redo press the button once
// each, on the history that the --set options before them recorded.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

bool RunUndoAction(Analysis& a, const std::string& argument, std::string& error);
bool RunRedoAction(Analysis& a, const std::string& argument, std::string& error);

}  // namespace delvorin
