/*
 * Saves every result row as a table file, chosen through a non-native save dialog that opens in
 * the shared ExportFolder, or in the application folder when none is remembered.
 * WriteResultsTableFile records the chosen folder and writes the text atomically, reporting any
 * failure through the host.
 */
#include "ui/results_table_save.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "core/analysis.h"
#include "core/results/result_rows.h"
#include "io/atomic_file.h"
#include "io/results_table.h"

namespace delvorin {

void SaveResultsTableClick(QWidget* parent, Analysis& a) {
  const ResultPage& page = a.Page.Result;
  const QString folder = page.ExportFolder.empty() ? QCoreApplication::applicationDirPath()
                                                   : QString::fromStdString(page.ExportFolder);
  QFileDialog dialog(parent, QString::fromUtf8(kSaveResultsCaption), folder);
  dialog.setObjectName("SaveResultsDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without a suffix gets .tsv.
  dialog.setDefaultSuffix("tsv");
  dialog.setNameFilters({"Tab-separated results (*.tsv)", "Text files (*.txt)", "All files (*)"});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  WriteResultsTableFile(a, dialog.selectedFiles().constFirst().toStdString());
}

bool WriteResultsTableFile(Analysis& a, const std::string& path) {
  // The folder is kept even when the write below fails.
  a.Page.Result.ExportFolder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
  const std::string text = ResultsFileText(CollectResultRows(a));
  if (WriteFileAtomically(path, text) != FileWriteResult::Written) {
    a.host().Message("Failed to open file", "Save Error", Icon::Warning);
    return false;
  }
  return true;
}

}  // namespace delvorin
