/*
 * Runs the Print command: the options dialog, then an optional PDF file name, then either a PDF
 * built in memory and saved in one piece, or a QPainter pass over the chosen printer. Graphs come
 * from the Result page when the caller supplies them; otherwise the report makes its own and keeps
 * them for the length of the call.
 */
#include "ui/report/print_report.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>

#include "core/analysis.h"
#include "core/plot/kinetic_model_source.h"
#include "core/report/method_details.h"
#include "core/report/print_dialog_rules.h"
#include "core/result/result_stage.h"
#include "ui/plot/result_graph_binding.h"
#include "ui/print_prop_dialog.h"
#include "ui/report/report_pdf.h"
#include "ui/report/report_printer.h"

namespace delvorin {

namespace {

// The PDF is made whole in memory on the printer's paper and saved as a whole, so that a
// full disk is told and leaves an earlier file as it was.
void SavePdfReport(QWidget* parent, Analysis& a, const std::vector<PlotGraph*>& graphs,
                   const QPrinter& printer, const QString& file) {
  ReportLog log;
  const QByteArray bytes =
      ReportPdfBytes(a, graphs, printer.pageLayout(), printer.resolution(), log);
  std::string error;
  // On success nothing is shown; the log is not used after the bytes are made.
  if (SaveReportBytes(bytes, file.toStdString(), error)) return;
  QMessageBox::warning(parent, "Print",
                       "The report could not be written to\n" + file +
                           "\n(the disk may be full or the folder not writable). An earlier "
                           "file of that name is left as it was.");
}

}  // namespace

void PrintReport(QWidget* parent, Analysis& a, TPrintPropDialog& dialog,
                 const std::function<std::vector<PlotGraph*>()>& pageGraphs) {
  if (!dialog.Execute()) return;
  // This lets the closed dialog leave the screen before the slower work starts.
  QApplication::processEvents();
  QPrinter& printer = dialog.Printer();
  QString pdfFile;
  if (dialog.ToPdf()) {
    const QString suggested = QString::fromStdString(ReportFileName(a.DataFilePath)) + ".pdf";
    pdfFile =
        QFileDialog::getSaveFileName(parent, "Print to PDF file", suggested, "PDF files (*.pdf)");
    if (pdfFile.isEmpty()) return;
  }
  // Full page makes coordinates start at the paper's corner rather than at the printable margin.
  printer.setFullPage(true);
  printer.setDocName(QString::fromStdString(ReportFileName(a.DataFilePath)));
  ReadExperimentValues(a);
  // The Result graphs exist once the page has been shown.
  if (a.Page.Print.PrintGraphCheck.Checked && !a.Switch.ResultShown) ResultPageShow(a);
  const ModelSource models = KineticModelSource(&a.Store.Info().Kinetics, &a);
  // own keeps the graphs made here alive while graphs holds raw pointers to them, until the
  // function returns.
  std::vector<std::unique_ptr<PlotGraph>> own;
  std::vector<PlotGraph*> graphs;
  if (pageGraphs) {
    graphs = pageGraphs();
  } else {
    own = MakeResultGraphs(a, &models);
    graphs = GraphPointers(own);
  }
  if (!pdfFile.isEmpty()) {
    SavePdfReport(parent, a, graphs, printer, pdfFile);
    return;
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    QMessageBox::warning(parent, "Print", "The printer could not be started.");
    return;
  }
  ReportPrinter(painter, printer, a, graphs).Print();
  painter.end();
}

}  // namespace delvorin
