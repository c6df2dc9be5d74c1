// delvorin-batch: the analysis of the window without a window (see cli/batch.h).
#include <clocale>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/batch.h"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#ifdef DELVORIN_BATCH_PNG
#include <QGuiApplication>

#include "core/analysis.h"
#include "core/plot/kinetic_model_source.h"
#include "ui/plot/result_graph_image.h"
#include "ui/plot/stage_graph.h"
#include "ui/report/report_pdf.h"

namespace {

// Graphs are drawn as the window draws them, at the size of a copied graph, on Qt's
// offscreen platform unless the environment names another. The application object is
// made only when a graph is asked for, and the number format stays the one the run had.
// The application object lives in main, so it goes before the program's statics do.
std::unique_ptr<QGuiApplication>* application = nullptr;

void EnsureApplication() {
  if (!QGuiApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    static int argc = 1;
    static char name[] = "delvorin-batch";
    static char* argv[] = {name, nullptr};
    *application = std::make_unique<QGuiApplication>(argc, argv);
    std::setlocale(LC_ALL, locale.c_str());
  }
}

bool RenderPng(delvorin::Analysis& a, int k, const std::string& path, std::string& error) {
  EnsureApplication();
  // The kinetics graph draws the fitted models over the curves, as the Kinetics page does.
  const delvorin::ModelSource models = delvorin::KineticModelSource(&a.Store.Info().Kinetics, &a);
  return delvorin::RenderSlotPng(a, k, path, 1000, 600, &error, 0,
                                 k == delvorin::StageKinetics ? &models : nullptr);
}

// A Result graph at the size the graph properties give a copied graph.
bool DrawResultPng(delvorin::Analysis& a, int g, const std::string& path, std::string& error) {
  EnsureApplication();
  return delvorin::RenderResultPng(a, g, path, a.GraphProps.CopyWidth, a.GraphProps.CopyHeight,
                                   &error);
}

// The printed report as a PDF file, with the print options the settings left.
bool WriteReport(delvorin::Analysis& a, const std::string& path, delvorin::ReportLog& log,
                 std::string& error) {
  EnsureApplication();
  return delvorin::WriteResultReportPdf(a, path, log, error);
}

}  // namespace
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  delvorin::BatchHooks hooks;
#ifdef DELVORIN_BATCH_PNG
  std::unique_ptr<QGuiApplication> app;
  application = &app;
  hooks.renderPng = RenderPng;
  hooks.renderResultPng = DrawResultPng;
  hooks.writeReport = WriteReport;
#endif
#if defined(__unix__) || defined(__APPLE__)
  hooks.progress = isatty(STDERR_FILENO) == 1;
#endif
  return delvorin::RunBatch(args, std::cout, std::cerr, hooks);
}
