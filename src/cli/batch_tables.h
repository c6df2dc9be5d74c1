// --table and --summary: the result rows of a batch run, and their replicate statistics, as
// tab-separated files (io/results_table.h).
#pragma once

#include <ostream>
#include <vector>

#include "cli/batch_options.h"
#include "core/results/result_rows.h"

namespace delvorin {

// Adds the analysis' result rows to rows when a table or a summary is asked for.
void CollectBatchRows(Analysis& a, const BatchOptions& o, std::vector<ResultRow>& rows);

// Writes the files asked for; false (with the reason on err) when one cannot be written.
bool WriteBatchTables(const BatchOptions& o, const std::vector<ResultRow>& rows, std::ostream& err);

}  // namespace delvorin
