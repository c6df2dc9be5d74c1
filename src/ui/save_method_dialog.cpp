/*
 * A Qt-drawn file dialog for saving a method, with a row of two option check boxes added under
 * Qt's own layout. accept refuses names that NotAMethodFileText objects to, and CopyOptions reads
 * the boxes back once the caller has the dialog's result.
 */
#include "ui/save_method_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>

#include "core/analysis.h"
#include "io/method_save_target.h"
#include "ui/load_dialog.h"

namespace delvorin {

SaveMethodDialog::SaveMethodDialog(QWidget* parent, const QString& folder,
                                   const SaveOptions& options)
    : QFileDialog(parent) {
  setObjectName("SaveMethodDialog");
  setWindowTitle("Save Method");
  // Our own dialog, so that the options can sit below the file list on every desktop.
  setOption(QFileDialog::DontUseNativeDialog, true);
  // False keeps Qt's question before an existing file is replaced.
  setOption(QFileDialog::DontConfirmOverwrite, false);
  setFileMode(QFileDialog::AnyFile);
  setAcceptMode(QFileDialog::AcceptSave);
  setNameFilter("Delvorin files (*.dlv)");
  setDefaultSuffix("dlv");
  const QString start = LoadDialog::StartFolder(folder);
  // An empty start folder leaves the dialog's default directory.
  if (!start.isEmpty()) setDirectory(start);
  // Clears the file name field so no name is suggested.
  selectFile(QString());

  auto* row = new QWidget;
  row->setObjectName("SaveOptionsRow");
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->addWidget(new QLabel("Options:"));
  associated_ = new QCheckBox("Save associated data");
  associated_->setObjectName("SaveAssociatedDataCheck");
  asText_ = new QCheckBox("Data as text");
  asText_->setObjectName("DataAsTextCheck");
  rowLayout->addWidget(associated_);
  rowLayout->addWidget(asText_);
  rowLayout->addStretch(1);
  associated_->setChecked(options.SaveAssociatedData);
  asText_->setChecked(options.DataAsText);
  // Qt's non-native dialog lays itself out in a grid; the row goes into a new last row spanning
  // every column. When the layout is not a grid, the row is not added.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
}

void SaveMethodDialog::accept() {
  const QStringList files = selectedFiles();
  const std::string refusal =
      files.isEmpty() ? std::string() : NotAMethodFileText(files.constFirst().toStdString());
  if (refusal.empty()) {
    QFileDialog::accept();
    return;
  }
  QMessageBox box(QMessageBox::Warning, "Save Method", QString::fromStdString(refusal),
                  QMessageBox::Ok, this);
  box.setObjectName("NotAMethodFileMessage");
  // Only the message is shown; because QFileDialog::accept is not called, the dialog stays open.
  box.exec();
}

void SaveMethodDialog::CopyOptions(SaveOptions& options) const {
  options.SaveAssociatedData = associated_->isChecked();
  options.DataAsText = asText_->isChecked();
}

}  // namespace delvorin
