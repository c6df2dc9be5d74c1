/*
 * Renders the report into an in-memory PDF through a QPainter on a QPdfWriter, then hands the
 * bytes to WriteFileAtomically. An empty byte array stands for any failure along the way and ends
 * as a write error. WriteResultReportPdf builds the graphs and their model source; WriteReportPdf
 * fixes A4 at 300 dots per inch.
 */
#include "ui/report/report_pdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "core/analysis.h"
#include "core/plot/kinetic_model_source.h"
#include "core/report/method_details.h"
#include "io/atomic_file.h"
#include "ui/plot/result_graph_binding.h"
#include "ui/report/report_printer.h"

namespace delvorin {

QByteArray ReportPdfBytes(Analysis& a, const std::vector<PlotGraph*>& graphs,
                          const QPageLayout& layout, int resolution, ReportLog& log) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(resolution);
    writer.setPageLayout(layout);
    // Zero device margins, because the report places everything by its own margin.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator("Delvorin");
    writer.setTitle(QString::fromStdString(ReportFileName(a.DataFilePath)));
    QPainter painter;
    if (!painter.begin(&writer)) return {};
    ReportPrinter printer(painter, writer, a, graphs);
    log = printer.Print();
    if (!painter.end()) return {};
  }
  buffer.close();
  return bytes;
}

bool SaveReportBytes(const QByteArray& bytes, const std::string& path, std::string& error) {
  const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
  // An empty array from a failed ReportPdfBytes gets the same error as a failed write.
  if (bytes.isEmpty() || WriteFileAtomically(path, view) != FileWriteResult::Written) {
    error = "cannot write the report \"" + path + "\"";
    return false;
  }
  return true;
}

bool WriteReportPdf(Analysis& a, const std::vector<PlotGraph*>& graphs, const std::string& path,
                    ReportLog& log, std::string& error) {
  const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  const QByteArray bytes = ReportPdfBytes(a, graphs, a4, 300, log);
  log.File = path;
  return SaveReportBytes(bytes, path, error);
}

bool WriteResultReportPdf(Analysis& a, const std::string& path, ReportLog& log,
                          std::string& error) {
  // Declared before the graphs, so it is destroyed after them.
  const ModelSource models = KineticModelSource(&a.Store.Info().Kinetics, &a);
  const auto graphs = MakeResultGraphs(a, &models);
  return WriteReportPdf(a, GraphPointers(graphs), path, log, error);
}

}  // namespace delvorin
