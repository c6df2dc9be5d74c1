// --export: the data behind every Result graph, one text file per graph, as the Result
// page's save-data button writes them.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

class Analysis;

// Builds the Result page when it has not been shown yet (as showing it in the window does)
// and writes every graph's data into folder (created when missing); sensorgrams in the
// layout of fileType (1 keyed table, 2 titled pairs). False with error when a file cannot
// be written; written receives the files written.
bool ExportResultData(Analysis& a, const std::string& folder, int fileType,
                      std::vector<std::string>& written, std::string& error);

}  // namespace delvorin
