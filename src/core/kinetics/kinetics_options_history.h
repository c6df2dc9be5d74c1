// The kinetics options dialog's own undo history: the dialog's state after each change the
// user made in it (Fix, Float, a typed cell, a box, a check, All or Separate), from the state
// it was filled with. Undo and Redo step through those states; a change after an undo drops
// the states it had undone. The history lives as long as one showing of the dialog: OK
// applies what it shows, Cancel drops it all.
#pragma once

#include <vector>

#include "core/kinetics/kinetics_options.h"

namespace delvorin {

class KineticsOptionsHistory {
 public:
  // The dialog was filled: the state to go back to, and no steps yet.
  void Start(const KineticsOptionsDialog& dialog);
  // The user changed the dialog, which is now in this state.
  void Changed(const KineticsOptionsDialog& dialog);
  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ + 1 < states_.size(); }
  // The dialog goes back to (forward to) the neighbouring state, keeping the tab it shows.
  void Undo(KineticsOptionsDialog& dialog);
  void Redo(KineticsOptionsDialog& dialog);

 private:
  void Restore(KineticsOptionsDialog& dialog) const;

  std::vector<KineticsOptionsDialog> states_;
  size_t position_ = 0;
};

}  // namespace delvorin
