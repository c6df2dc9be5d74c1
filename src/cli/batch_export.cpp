/*
 * Shows the Result page first when it has not been shown, so its graphs exist, then returns what
 * ExportResultGraphs returns.
 */
#include "cli/batch_export.h"

#include "core/analysis.h"
#include "core/result/result_stage.h"
#include "io/graph_export.h"

namespace delvorin {

bool ExportResultData(Analysis& a, const std::string& folder, int fileType,
                      std::vector<std::string>& written, std::string& error) {
  if (!a.Switch.ResultShown) ResultPageShow(a);
  return ExportResultGraphs(a, folder, fileType, written, error);
}

}  // namespace delvorin
