/*
 * Opens the reorder, hide or chop dialog by name without a modal loop. Reorder and hide reuse the
 * window's instance from Of and open only when ShowFilled succeeds. Chop first has ChopItemClick
 * prepare the model, then builds a new dialog each time.
 */
#include "ui/dialog_pictures.h"

#include "core/analysis.h"
#include "core/dialogs/chop.h"
#include "ui/chop_dialog.h"
#include "ui/hide_dialog.h"
#include "ui/reorder_dialog.h"

namespace delvorin {

bool IsDataDialogName(const std::string& name) {
  return name == "reorder" || name == "chop" || name == "hide";
}

QWidget* ShowDataDialog(Analysis& analysis, QWidget* window, const std::string& name) {
  if (name == "reorder") {
    TReorderDialog& dialog = TReorderDialog::Of(analysis, window);
    return dialog.ShowFilled() ? &dialog : nullptr;
  }
  if (name == "hide") {
    THideDialog& dialog = THideDialog::Of(analysis, window);
    return dialog.ShowFilled() ? &dialog : nullptr;
  }
  if (name != "chop") return nullptr;
  // ChopCuts are copied before ChopItemClick and written back afterwards, so the dialog opens with
  // the cuts present before the call.
  const std::vector<double> cuts = analysis.Page.Chop.ChopCuts;
  if (!ChopItemClick(analysis)) {
    // When nothing is chosen, a retry uses the single selection {1, 1}; a second failure means
    // there is nothing to chop.
    analysis.Page.Chop.ChopSelection = {{1, 1}};
    if (!ChopItemClick(analysis)) return nullptr;
  }
  analysis.Page.Chop.ChopCuts = cuts;
  // The dialog's parent is the top-level window that holds `window`, or none when there is no
  // window.
  auto* dialog = new TChopDialog(analysis, window ? window->window() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  return dialog;
}

}  // namespace delvorin
