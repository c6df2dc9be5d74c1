/*
 * Drives graph data export from the Result page. SaveDataButtonClick picks the graphs,
 * SaveGraphData asks for one file per graph, and WriteGraphDataFile remembers the folder and file
 * type in ResultPage before writing the text from GraphDataFileText. The folder is the same
 * ExportFolder that the results table save uses.
 */
#include "ui/result_export.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

#include "core/analysis.h"
#include "core/result/result_graph_spec.h"
#include "io/atomic_file.h"
#include "io/graph_export.h"
#include "ui/plot/plot_graph.h"
#include "ui/save_selected_dialog.h"

namespace delvorin {

namespace {

QStringList NameFilters(const ResultGraphSpec& graph) {
  // Only the descriptions become filters, in SaveGraphFileTypes order, so a filter's index plus
  // one is its file type.
  QStringList filters;
  for (const auto& [description, pattern] : SaveGraphFileTypes(graph))
    filters << QString::fromStdString(description);
  return filters;
}

bool HasResult(const Analysis& a) {
  // There is nothing to save until the result slot is allocated and the page has graph specs.
  return a.Store.Slot(StageResult).Allocated() && !a.Page.Result.Graphs.empty();
}

}  // namespace

void SaveDataButtonClick(QWidget* parent, Analysis& a, const std::vector<PlotGraph*>& graphs) {
  if (!HasResult(a)) return;
  const auto& specs = a.Page.Result.Graphs;
  // A single graph skips the selection dialog.
  if (specs.size() == 1) {
    SaveGraphData(parent, a, 0);
    return;
  }
  QStringList titles;
  std::vector<bool> checked;
  for (size_t g = 0; g < specs.size(); ++g) {
    titles << QString::fromStdString(specs[g].Title);
    // Boxes start checked for graphs selected on the page; missing or null pointers start
    // unchecked.
    checked.push_back(g < graphs.size() && graphs[g] && graphs[g]->IsSelected);
  }
  SaveSelectedDialog dialog(parent, titles, checked);
  if (dialog.exec() != QDialog::Accepted) return;
  // One file dialog opens per checked graph, in page order; cancelling one skips only that graph.
  for (const int g : dialog.CheckedGraphs()) SaveGraphData(parent, a, g);
}

void SaveGraphData(QWidget* parent, Analysis& a, int g) {
  const auto& specs = a.Page.Result.Graphs;
  if (g < 0 || static_cast<size_t>(g) >= specs.size()) return;
  const ResultGraphSpec& graph = specs[static_cast<size_t>(g)];
  ResultPage& page = a.Page.Result;
  const QString folder = page.ExportFolder.empty() ? QCoreApplication::applicationDirPath()
                                                   : QString::fromStdString(page.ExportFolder);
  QFileDialog dialog(parent, QString::fromStdString(SaveGraphDialogTitle(graph)), folder);
  dialog.setObjectName("SaveDataDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix("txt");
  const QStringList filters = NameFilters(graph);
  dialog.setNameFilters(filters);
  const bool sensorgrams = IsSensorgramExport(graph);
  if (sensorgrams)
    dialog.selectNameFilter(filters.value(
        std::clamp(page.SensorgramFileType, 1, static_cast<int>(filters.size())) - 1));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const int fileType =
      sensorgrams ? std::max(1, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1)
                  : kTextFileType;
  WriteGraphDataFile(a, g, dialog.selectedFiles().constFirst().toStdString(), fileType);
}

bool WriteGraphDataFile(Analysis& a, int g, const std::string& path, int fileType) {
  ResultPage& page = a.Page.Result;
  const auto& specs = page.Graphs;
  if (g < 0 || static_cast<size_t>(g) >= specs.size()) return false;
  // The folder is remembered before writing, so a failed write still keeps it.
  page.ExportFolder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
  if (IsSensorgramExport(specs[static_cast<size_t>(g)])) page.SensorgramFileType = fileType;
  const std::string text = GraphDataFileText(a, g, fileType, TodayYymmdd());
  if (WriteFileAtomically(path, text) != FileWriteResult::Written) {
    a.host().Message("Failed to open file", "Save Error", Icon::Warning);
    return false;
  }
  return true;
}

void CopyGraphData(const Analysis& a, int g) {
  const std::string text = CopyGraphDataText(a, g);
  // Empty text leaves the clipboard as it was.
  if (text.empty()) return;
  QApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace delvorin
