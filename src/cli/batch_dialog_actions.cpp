/*
 * Hands --press to PressDialog, whose returned text is the error; empty text means success.
 */
#include "cli/batch_dialog_actions.h"

#include "core/dialogs/dialog_press.h"

namespace delvorin {

bool RunPressAction(Analysis& a, const std::string& argument, std::string& error) {
  error = PressDialog(a, argument);
  return error.empty();
}

}  // namespace delvorin
