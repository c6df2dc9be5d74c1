#include "cli/batch_tables.h"

#include "io/results_table.h"
#include "io/titled_pairs_writer.h"

namespace delvorin {

namespace {

bool WriteTableFile(const char* option, const std::string& path, const std::string& text,
                    std::ostream& err) {
  if (path.empty() || WriteTextFileAtomically(path, text)) return true;
  err << "delvorin-batch: " << option << ": cannot write \"" << path << "\"\n";
  return false;
}

}  // namespace

void CollectBatchRows(Analysis& a, const BatchOptions& o, std::vector<ResultRow>& rows) {
  if (o.table.empty() && o.summary.empty()) return;
  for (ResultRow& row : CollectResultRows(a)) rows.push_back(std::move(row));
}

bool WriteBatchTables(const BatchOptions& o, const std::vector<ResultRow>& rows,
                      std::ostream& err) {
  const bool table = WriteTableFile("--table", o.table, ResultsTableText(rows), err);
  const bool summary =
      o.summary.empty() ||
      WriteTableFile("--summary", o.summary, ReplicatesTableText(SummariseReplicates(rows)), err);
  return table && summary;
}

}  // namespace delvorin
