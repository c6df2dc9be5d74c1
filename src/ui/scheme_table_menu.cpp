/*
 * Builds the table pop-up's commands as actions with Ctrl short-cuts. Each command's slot finds
 * the grid the menu was opened on through a property, applies a scheme command or dialog to the
 * analysis and reports the change through onChanged. RunShortcut sets that property itself, so a
 * grid can fire the same commands by key without opening the menu.
 */
#include "ui/scheme_table_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "core/analysis.h"
#include "core/scheme.h"
#include "ui/chop_dialog.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/reorder_dialog.h"
#include "ui/units_dialog.h"

namespace delvorin {

SchemeTableMenu::SchemeTableMenu(Analysis& analysis, QWidget* parent)
    : QMenu(parent), analysis_(analysis) {
  setObjectName("TablePopup");
  // Actions are added in the order below, and RunShortcut scans them in that order, stopping at
  // the first enabled match.
  auto item = [&](const char* caption, const char* name, QKeySequence key, auto slot) {
    QAction* action = addAction(caption);
    action->setObjectName(name);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  // onChanged is looked up at each call, so a callback set after construction is still used.
  auto changed = [this] {
    if (onChanged) onChanged();
  };
  hide_ = item("Hide ", "HideItem", QKeySequence("Ctrl+H"), [this, changed] {
    if (TDelvorinGrid* grid = Grid()) SchemeHideClick(analysis_, grid->Table());
    changed();
  });
  unhide_ = item("Unhide", "UnhideItem", QKeySequence("Ctrl+U"), [this, changed] {
    if (TDelvorinGrid* grid = Grid()) SchemeUnhideClick(analysis_, grid->Table());
    changed();
  });
  bold_ = item("Bold", "BoldItem", QKeySequence("Ctrl+B"), [this, changed] {
    if (TDelvorinGrid* grid = Grid()) SchemeBoldClick(analysis_, grid->Table());
    changed();
  });
  item("Units...", "UnitsItem", QKeySequence("Ctrl+N"), [this, changed] {
    TDelvorinGrid* grid = Grid();
    // A missing grid, or no unit from the dialog, ends the command with no change reported.
    if (!grid) return;
    if (const auto unit = AskConcentrationUnit(window())) {
      SchemeUnitsClick(analysis_, grid->Table(), *unit);
      changed();
    }
  });
  chop_ = item("Chop...", "ChopItem", QKeySequence("Ctrl+K"), [this, changed] {
    // Chop and Reorder work on the analysis through their dialogs rather than on the grid, and
    // report a change only when the dialog returns true.
    if (TChopDialog::ChopItemClick(analysis_, parentWidget())) changed();
  });
  item("Reorder...", "ReorderItem", QKeySequence("Ctrl+E"), [this, changed] {
    if (TReorderDialog::Of(analysis_, parentWidget()).Execute()) changed();
  });
  item("Fill", "FillItem", QKeySequence("Ctrl+F"), [this, changed] {
    if (TDelvorinGrid* grid = Grid()) SchemeFillClick(analysis_, grid->Table());
    changed();
  });
  item("Copy", "CopyItem", QKeySequence("Ctrl+C"), [this] {
    // Passing false matches the "Copy" item of the selection menus, not "Copy no sd". Copying
    // changes no data, so onChanged is not called.
    if (TDelvorinGrid* grid = Grid()) grid->CopySelected(false);
  });
  paste_ = item("Paste", "PasteItem", QKeySequence("Ctrl+V"), [this, changed] {
    if (TDelvorinGrid* grid = Grid()) grid->PasteSelected();
    changed();
  });
  connect(this, &QMenu::aboutToShow, this, &SchemeTableMenu::UpdateEnabled);
}

TDelvorinGrid* SchemeTableMenu::Grid() const {
  // qobject_cast yields null when the property is unset or holds another kind of object, which is
  // why every command checks the result.
  return qobject_cast<TDelvorinGrid*>(
      property(TDelvorinGrid::kPopupComponentProperty).value<QObject*>());
}

void SchemeTableMenu::RunShortcut(TDelvorinGrid& grid, int& key) {
  UpdateEnabled();
  for (QAction* action : actions()) {
    if (action->shortcut().isEmpty() || !action->isEnabled()) continue;
    // Only the key of the short-cut's first combination is compared, not its modifiers: key
    // Qt::Key_H fires Hide (Ctrl+H), and setting key to 0 tells the caller it was used.
    if (action->shortcut()[0].key() != key) continue;
    setProperty(TDelvorinGrid::kPopupComponentProperty, QVariant::fromValue<QObject*>(&grid));
    action->trigger();
    key = 0;
    return;
  }
}

void SchemeTableMenu::UpdateEnabled() {
  hide_->setEnabled(analysis_.DataLoaded);
  unhide_->setEnabled(analysis_.DataLoaded);
  // The injections are cut on the Data page's graph, next to its table.
  chop_->setEnabled(analysis_.ActivePage == PageId::Data);
  bold_->setEnabled(analysis_.DataLoaded);
  // mimeData may be null, hence the check before hasText.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  paste_->setEnabled(data && data->hasText());
}

}  // namespace delvorin
