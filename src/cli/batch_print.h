// --report FILE.pdf: the printed report of the analysis with the print dialog's options as
// the settings left them, and the pages it wrote for the --json summary.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "core/report/report_log.h"

namespace delvorin {

class Analysis;
class JsonWriter;

// Writes the report into a file; false with error. Drawing needs the window's library, so
// the executable provides it.
using ReportWriter =
    std::function<bool(Analysis&, const std::string& path, ReportLog& log, std::string& error)>;

// Shows the Result page first when it has not been shown (so that its graphs exist), then
// writes the report. False with the reason in error.
bool PrintBatchReport(Analysis& a, const ReportWriter& writer, const std::string& path,
                      ReportLog& log, std::string& error);

// "report": the file and each page with its sections.
void WriteReportLog(const ReportLog& log, JsonWriter& json);

}  // namespace delvorin
