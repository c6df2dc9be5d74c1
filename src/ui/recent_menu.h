// The Load button's drop-down list of recent folders and files, rebuilt from the recent
// lists each time it opens (FileListMenuPopup). A folder entry opens the load dialog in that
// folder, a file entry loads the file; the first entry does nothing.
#pragma once

#include <QMenu>
#include <functional>
#include <string>

#include "core/recent_lists.h"

namespace delvorin {

class RecentMenu final : public QMenu {
  Q_OBJECT

 public:
  RecentMenu(const RecentLists& lists, QWidget* parent);

  // Builds the entries anew from the lists.
  void FileListMenuPopup();

  std::function<void(const std::string& folder)> onFolder;
  std::function<void(const std::string& file)> onFile;

 private:
  const RecentLists& lists_;
};

}  // namespace delvorin
