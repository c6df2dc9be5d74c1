#include "ui/program_icon.h"

#include <QDirIterator>

namespace delvorin {

QIcon ProgramIcon() {
  QIcon icon;
  // The resources hold <size>x<size>/apps/org.delvorin.Delvorin.png under ":/icons".
  QDirIterator sizes(":/icons", QDirIterator::Subdirectories);
  while (sizes.hasNext()) {
    const QString path = sizes.next();
    if (path.endsWith(".png")) icon.addFile(path);
  }
  return icon;
}

}  // namespace delvorin
