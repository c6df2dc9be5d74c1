// --table and --summary: the result rows of a batch run, and their replicate statistics, as
// tab-separated files (io/results_table.h). Each analysis leaves its rows as texts in its
// BatchFileResult (a worker process hands texts over); the files are written once every
// analysis has ended, from the results in the order of the data files.
#pragma once

#include <ostream>
#include <vector>

#include "cli/batch_file_result.h"
#include "cli/batch_options.h"

namespace delvorin {

class Analysis;

// The analysis' result rows into result, when a table or a summary is asked for.
void CollectBatchRows(Analysis& a, const BatchOptions& o, BatchFileResult& result);

// Writes the files asked for; false (with the reason on err) when one cannot be written.
bool WriteBatchTables(const BatchOptions& o, const std::vector<BatchFileResult>& results,
                      std::ostream& err);

}  // namespace delvorin
