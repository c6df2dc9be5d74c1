/*
 * Puts copy and paste actions on a given menu. Each connection uses the menu as its context, so
 * the slot goes away with the menu. The table items turn the table into text and put it on the
 * clipboard as plain text, while the selection items leave copying and pasting to the grid.
 */
#include "ui/table_copy_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "io/table_clipboard.h"
#include "ui/grid/delvorin_grid.h"

namespace delvorin {

namespace {

QAction* AddItem(QMenu& menu, const char* caption, const char* name) {
  QAction* action = menu.addAction(caption);
  action->setObjectName(name);
  return action;
}

void PutText(const std::string& text) {
  QApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace

std::string ClipboardText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return {};
  return data->text().toStdString();
}

void AddTableCopyItems(QMenu& menu, const CellTable& table,
                       std::function<void(const std::string&)> paste) {
  QObject::connect(AddItem(menu, "Copy table", "CopyTableItem"), &QAction::triggered, &menu,
                   [&table] { PutText(CopyTableText(table)); });
  QObject::connect(AddItem(menu, "Copy no sd", "CopyNoSdItem"), &QAction::triggered, &menu,
                   [&table] { PutText(CopyNoSdText(table)); });
  QAction* pasteItem = AddItem(menu, "Paste table", "PasteTableItem");
  // Paste table is disabled without a callback, and a clipboard that is empty or holds no text
  // never reaches the callback.
  pasteItem->setEnabled(static_cast<bool>(paste));
  if (paste)
    QObject::connect(pasteItem, &QAction::triggered, &menu, [paste] {
      const std::string text = ClipboardText();
      if (!text.empty()) paste(text);
    });
}

void AddSelectionCopyItems(QMenu& menu, TDelvorinGrid& grid, std::function<void()> pasted) {
  QObject::connect(AddItem(menu, "Copy", "CopyItem"), &QAction::triggered, &menu,
                   [&grid] { grid.CopySelected(false); });
  QObject::connect(AddItem(menu, "Copy no sd", "CopyNoSdItem"), &QAction::triggered, &menu,
                   [&grid] { grid.CopySelected(true); });
  QObject::connect(AddItem(menu, "Paste", "PasteItem"), &QAction::triggered, &menu,
                   [&grid, pasted] {
                     grid.PasteSelected();
                     // pasted, when given, runs after each PasteSelected.
                     if (pasted) pasted();
                   });
}

}  // namespace delvorin
