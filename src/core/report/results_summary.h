// The report's results summary: what a reader needs to judge the numbers that follow, in
// one block under the header. A table with one row per fitted result (flow cell, analyte,
// model, chi-square, residual sd, residual sd against the noise of the baseline, the time
// window fitted, how the fit ended) and the lines that say where the numbers come from (the
// data file, the program's version, the date the method file was saved).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/plot/table_text.h"
#include "core/results/result_rows.h"

namespace delvorin {

struct ResultsSummary {
  TableText Fits;  // empty when there are no results
  std::vector<std::string> Lines;
};

// The summary of rows (CollectResultRows). dataFile is the data file's path (only its
// name is printed), version the program's version text, methodSaved the ISO date the method
// file was saved ("" when the analysis did not come from one).
ResultsSummary SummariseResults(const std::vector<ResultRow>& rows, std::string_view dataFile,
                                std::string_view version, std::string_view methodSaved);

}  // namespace delvorin
