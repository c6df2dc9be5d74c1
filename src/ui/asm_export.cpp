/*
 * Writes the analysis as one Allotrope JSON document. The button handler asks for a target file
 * and hands the chosen path to WriteAsmDocument, which records the folder for the next dialog and
 * reports a failed write in a message box.
 */
#include "ui/asm_export.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <filesystem>

#include "core/analysis.h"
#include "io/asm_document.h"

namespace delvorin {

void SaveAsmButtonClick(QWidget* parent, Analysis& a) {
  if (!a.DataLoaded) return;
  const ResultPage& page = a.Page.Result;
  // The dialog opens in the last export folder, or in the application's own folder before anything
  // has been exported.
  const QString folder = page.ExportFolder.empty() ? QCoreApplication::applicationDirPath()
                                                   : QString::fromStdString(page.ExportFolder);
  QFileDialog dialog(parent, "Save as Allotrope JSON", folder);
  dialog.setObjectName("SaveAsmDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets ".json" appended.
  dialog.setDefaultSuffix("json");
  dialog.setNameFilters({"Allotrope JSON (*.json)", "All files (*)"});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  WriteAsmDocument(a, dialog.selectedFiles().constFirst().toStdString());
}

bool WriteAsmDocument(Analysis& a, const std::string& path) {
  // The folder is stored before writing, so it is remembered even when the write fails.
  a.Page.Result.ExportFolder = std::filesystem::path(path).parent_path().string();
  std::string error;
  if (WriteAsmFile(path, {MakeAsmRun(a, {})}, {}, error)) return true;
  a.host().Message(error, "Save Error", Icon::Warning);
  return false;
}

}  // namespace delvorin
