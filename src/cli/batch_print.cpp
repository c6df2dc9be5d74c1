/*
 * Prints the analysis report through a writer the executable provides and turns the writer's page
 * log into the "report" object of the JSON summary.
 */
#include "cli/batch_print.h"

#include "cli/json_writer.h"
#include "core/analysis.h"
#include "core/report/print_dialog_rules.h"
#include "core/result/result_stage.h"

namespace delvorin {

bool PrintBatchReport(Analysis& a, const ReportWriter& writer, const std::string& path,
                      ReportLog& log, std::string& error) {
  // An empty writer means this build has no drawing available.
  if (!writer) {
    error = "this build cannot draw the report";
    return false;
  }
  // The print dialog is accepted before the Result page is shown; the writer's result and error go
  // straight back to the caller.
  AcceptPrintDialog(a);
  if (!a.Switch.ResultShown) ResultPageShow(a);
  return writer(a, path, log, error);
}

void WriteReportLog(const ReportLog& log, JsonWriter& json) {
  json.BeginObject("report");
  json.String("file", log.File);
  json.BeginArray("pages");
  for (const ReportPageLog& page : log.Pages) {
    json.BeginObject();
    json.Integer("page", page.Number);
    json.BeginArray("sections");
    for (const std::string& section : page.Sections) json.String("", section);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace delvorin
