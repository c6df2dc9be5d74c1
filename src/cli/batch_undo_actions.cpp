/*
 * Each action presses the Undo or Redo button once, ignores its argument and always reports
 * success.
 */
#include "cli/batch_undo_actions.h"

#include "core/analysis.h"
#include "core/undo/undo_buttons.h"

namespace delvorin {

bool RunUndoAction(Analysis& a, const std::string& /*argument*/, std::string& /*error*/) {
  UndoButtonClick(a);
  return true;
}

bool RunRedoAction(Analysis& a, const std::string& /*argument*/, std::string& /*error*/) {
  RedoButtonClick(a);
  return true;
}

}  // namespace delvorin
