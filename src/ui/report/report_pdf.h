// The printed report written to a PDF file (A4 at 300 dots per inch, no printer margins),
// with the print options of the analysis: the batch command's --report, and the print
// dialog's "Print to PDF file". The PDF is made in memory and saved as a whole beside the
// file and renamed over it, so a full disk leaves an earlier report untouched and is told
// as a failure, never as a truncated report.
#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <string>
#include <vector>

#include "core/report/report_log.h"

namespace delvorin {

class Analysis;
class PlotGraph;

// The report's PDF bytes on pages of the given layout (its margins are not used: the
// report keeps its own) at resolution dots per inch. Empty when no PDF could be made.
QByteArray ReportPdfBytes(Analysis& a, const std::vector<PlotGraph*>& graphs,
                          const QPageLayout& layout, int resolution, ReportLog& log);

// Saves bytes at path as a whole. False with error ("cannot write the report ...") when
// any write fails; the file at path is then as it was.
bool SaveReportBytes(const QByteArray& bytes, const std::string& path, std::string& error);

// Writes the report with the print options as they stand. False with error when the file
// cannot be written.
bool WriteReportPdf(Analysis& a, const std::vector<PlotGraph*>& graphs, const std::string& path,
                    ReportLog& log, std::string& error);

// The same with the Result graphs made for the report.
bool WriteResultReportPdf(Analysis& a, const std::string& path, ReportLog& log, std::string& error);

}  // namespace delvorin
