#include "core/kinetics/kinetics_options_history.h"

namespace delvorin {

void KineticsOptionsHistory::Start(const KineticsOptionsDialog& dialog) {
  states_.assign(1, dialog);
  position_ = 0;
}

void KineticsOptionsHistory::Changed(const KineticsOptionsDialog& dialog) {
  if (states_.empty()) Start(dialog);
  states_.resize(position_ + 1);
  states_.push_back(dialog);
  ++position_;
}

void KineticsOptionsHistory::Undo(KineticsOptionsDialog& dialog) {
  if (!CanUndo()) return;
  --position_;
  Restore(dialog);
}

void KineticsOptionsHistory::Redo(KineticsOptionsDialog& dialog) {
  if (!CanRedo()) return;
  ++position_;
  Restore(dialog);
}

void KineticsOptionsHistory::Restore(KineticsOptionsDialog& dialog) const {
  // The tables keep the views and handlers the dialog gave them; only their cells return.
  const int tab = dialog.ActiveTab;
  dialog = states_[position_];
  dialog.ActiveTab = tab;
}

}  // namespace delvorin
