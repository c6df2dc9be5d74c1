// The printed report written to a PDF file (A4 at 300 dots per inch, no printer margins),
// with the print options of the analysis: the batch command's --report.
#pragma once

#include <string>
#include <vector>

#include "core/report/report_log.h"

namespace delvorin {

class Analysis;
class PlotGraph;

// Writes the report with the print options as they stand. False with error when the file
// cannot be written.
bool WriteReportPdf(Analysis& a, const std::vector<PlotGraph*>& graphs, const std::string& path,
                    ReportLog& log, std::string& error);

// The same with the Result graphs made for the report.
bool WriteResultReportPdf(Analysis& a, const std::string& path, ReportLog& log, std::string& error);

}  // namespace delvorin
