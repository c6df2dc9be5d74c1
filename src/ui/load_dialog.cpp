/*
 * A Qt file dialog for opening one data file, with a row of load options below the file list. The
 * type filters come from the readers' list and the start folder from the given path. The chosen
 * type decides which options apply: a method file enables "Load associated data", and any other
 * type enables "Clear method". Each change of filter copies the options into the caller's
 * LoadOptions at once.
 */
#include "ui/load_dialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "core/analysis.h"
#include "io/data_file_types.h"

namespace delvorin {

namespace {

// The types as the dialog lists them, made from the readers' one list.
const QStringList& FileTypes() {
  // Built once on the first call from OpenFileTypes and kept for later calls.
  static const QStringList types = [] {
    QStringList filters;
    for (const OpenFileType& type : OpenFileTypes())
      filters << QString::fromStdString(type.Filter());
    return filters;
  }();
  return types;
}

}  // namespace

LoadDialog::LoadDialog(QWidget* parent, const QString& folder, int fileType, LoadOptions& options,
                       bool dataLoaded)
    : QFileDialog(parent), options_(options) {
  setObjectName("LoadDialog");
  // Our own dialog, so that the options can sit below the file list on every desktop.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::ReadOnly, true);
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);
  setDefaultSuffix("txt");
  setNameFilters(FileTypes());
  const QString start = StartFolder(folder);
  if (!start.isEmpty()) setDirectory(start);
  // When the path names an existing file, that file is preselected.
  if (QFileInfo(folder).isFile()) selectFile(QFileInfo(folder).fileName());
  // fileType counts from 1 and is clamped to 1..4, so 0 picks the first type and 7 the fourth.
  // value() gives an empty filter if fewer types exist.
  selectNameFilter(FileTypes().value(std::clamp(fileType, 1, 4) - 1));

  auto* row = new QWidget;
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->addWidget(new QLabel("Options:"));
  clearMethod_ = new QCheckBox("Clear method");
  clearMethod_->setObjectName("ClearMethodCheck");
  associated_ = new QCheckBox("Load associated data");
  associated_->setObjectName("AssociatedDataCheck");
  merge_ = new QCheckBox("Merge");
  merge_->setObjectName("MergeCheck");
  rowLayout->addWidget(clearMethod_);
  rowLayout->addWidget(associated_);
  rowLayout->addWidget(merge_);
  rowLayout->addStretch(1);
  clearMethod_->setChecked(options.ClearMethod);
  associated_->setChecked(options.LoadAssociatedData);
  // Merge always starts unchecked and can be checked only when data are already loaded.
  merge_->setChecked(false);
  merge_->setEnabled(dataLoaded);
  // The row is added only when the dialog's layout is a QGridLayout, on a new bottom row spanning
  // every column.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
  FollowFileType();
  connect(this, &QFileDialog::filterSelected, this, [this] {
    FollowFileType();
    CopyOptions(options_);
  });
}

QStringList LoadDialog::FileTypeFilters() {
  return FileTypes();
}

QString LoadDialog::StartFolder(const QString& path) {
  if (path.isEmpty()) return {};
  QFileInfo info(path);
  if (info.isDir()) return info.absoluteFilePath();
  // A file, or a path that no longer exists: the nearest folder above it that does.
  QString folder = info.absolutePath();
  // Walks up to the nearest folder that exists. For example, for /a/b/c.txt where only /a exists,
  // the loop goes from /a/b to /a. Reaching a root that is not a folder gives an empty result.
  while (!QFileInfo(folder).isDir()) {
    const QString parent = QFileInfo(folder).path();
    if (parent == folder) return {};
    folder = parent;
  }
  return folder;
}

int LoadDialog::FileType() const {
  const int index = static_cast<int>(FileTypes().indexOf(selectedNameFilter()));
  // A filter not in the list counts as type 1.
  return index < 0 ? 1 : index + 1;
}

void LoadDialog::FollowFileType() {
  const bool method = FileType() == kMethodFileType;
  associated_->setEnabled(method);
  clearMethod_->setEnabled(!method);
}

void LoadDialog::CopyOptions(LoadOptions& options) const {
  options.ClearMethod = clearMethod_->isChecked();
  options.LoadAssociatedData = associated_->isChecked();
  // Merge is set only when its box is both checked and enabled, that is, when data were loaded.
  options.Merge = merge_->isChecked() && merge_->isEnabled();
}

}  // namespace delvorin
