#include "ui/report/report_pdf.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "core/analysis.h"
#include "core/plot/kinetic_model_source.h"
#include "core/report/method_details.h"
#include "ui/plot/result_graph_binding.h"
#include "ui/report/report_printer.h"

namespace delvorin {

bool WriteReportPdf(Analysis& a, const std::vector<PlotGraph*>& graphs, const std::string& path,
                    ReportLog& log, std::string& error) {
  const QString file = QString::fromStdString(path);
  QPdfWriter writer(file);
  writer.setResolution(300);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setCreator("Delvorin");
  writer.setTitle(QString::fromStdString(ReportFileName(a.DataFilePath)));
  QPainter painter;
  if (!painter.begin(&writer)) {
    error = "cannot write the report \"" + path + "\"";
    return false;
  }
  ReportPrinter printer(painter, writer, a, graphs);
  log = printer.Print();
  log.File = path;
  if (!painter.end() || !QFileInfo(file).isFile()) {
    error = "cannot write the report \"" + path + "\"";
    return false;
  }
  return true;
}

bool WriteResultReportPdf(Analysis& a, const std::string& path, ReportLog& log,
                          std::string& error) {
  const ModelSource models = KineticModelSource(&a.Store.Info().Kinetics);
  const auto graphs = MakeResultGraphs(a, &models);
  return WriteReportPdf(a, GraphPointers(graphs), path, log, error);
}

}  // namespace delvorin
