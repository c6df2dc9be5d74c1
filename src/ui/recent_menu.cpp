#include "ui/recent_menu.h"

namespace delvorin {

RecentMenu::RecentMenu(const RecentLists& lists, QWidget* parent) : QMenu(parent), lists_(lists) {
  setObjectName("FileListMenu");
  connect(this, &QMenu::aboutToShow, this, &RecentMenu::FileListMenuPopup);
}

void RecentMenu::FileListMenuPopup() {
  clear();
  for (const RecentMenuItem& item : FillRecentMenu(lists_)) {
    if (item.kind == RecentMenuItem::Kind::Separator) {
      addSeparator();
      continue;
    }
    // A path is shown as it is: "&" in it is no accelerator.
    QAction* action = addAction(QString::fromStdString(item.caption).replace("&", "&&"));
    action->setData(QString::fromStdString(item.caption));
    if (!item.acts) continue;
    const std::string path = item.caption;
    const bool folder = item.kind == RecentMenuItem::Kind::Folder;
    // Queued, so that the menu has closed before a dialog opens or a load starts.
    connect(
        action, &QAction::triggered, this,
        [this, path, folder] {
          if (folder && onFolder) onFolder(path);
          if (!folder && onFile) onFile(path);
        },
        Qt::QueuedConnection);
  }
}

}  // namespace delvorin
