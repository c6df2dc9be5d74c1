/*
 * Turns each analysis' result rows into text and, once all analyses are done, writes the results
 * table and the replicate summary. Table rows are kept as finished lines. The summary input is one
 * tab-separated line per row, written by ReplicateInputText and parsed back by ReadReplicateInput,
 * so the rows survive being passed on as plain text before SummariseReplicates runs on all of them
 * together.
 */
#include "cli/batch_tables.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "core/results/replicates.h"
#include "core/results/result_rows.h"
#include "io/results_table.h"
#include "io/titled_pairs_writer.h"

namespace delvorin {

namespace {

bool WriteTableFile(const char* option, const std::string& path, const std::string& text,
                    std::ostream& err) {
  // An empty path means the file was not asked for, and that counts as written.
  if (path.empty() || WriteTextFileAtomically(path, text)) return true;
  err << "delvorin-batch: " << option << ": cannot write \"" << path << "\"\n";
  return false;
}

std::string ReplicateCell(std::string text) {
  // A tab or line end inside a field would split its cell or line when it is read back, so each
  // one becomes a space.
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

// What the replicate statistics read of each row, a line per row: data file, flow cell,
// analyte name, model, converged and the summary's constants in full precision.
std::string ReplicateInputText(const std::vector<ResultRow>& rows) {
  std::string text;
  for (const ResultRow& row : rows) {
    text += ReplicateCell(row.DataFile) + '\t' + std::to_string(row.FlowCell) + '\t' +
            ReplicateCell(row.AnalyteName) + '\t' + ReplicateCell(row.Model) + '\t' +
            (row.Converged ? "1" : "0");
    for (const char* key : kReplicateKeys) {
      const ResultValue* v = row.Find(key);
      // A key the row lacks is written from kNoResult.
      text += '\t' + TableNumber(v != nullptr ? v->Value : kNoResult);
    }
    text += '\n';
  }
  return text;
}

// The rows back from ReplicateInputText, with those fields alone.
void ReadReplicateInput(const std::string& text, std::vector<ResultRow>& rows) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> cells = TableCells(line);
    // A line without exactly five fixed cells plus one per replicate key is skipped.
    if (cells.size() != 5 + std::size(kReplicateKeys)) continue;
    ResultRow row;
    row.DataFile = cells[0];
    row.FlowCell = std::atoi(cells[1].c_str());
    row.AnalyteName = cells[2];
    row.Model = cells[3];
    row.Converged = cells[4] == "1";
    for (size_t k = 0; k < std::size(kReplicateKeys); ++k) {
      ResultValue v;
      v.Key = kReplicateKeys[k];
      const std::string& cell = cells[5 + k];
      // An empty cell reads back as kNoResult. Any other cell is parsed by strtod, which gives 0
      // for text it cannot read.
      v.Value = cell.empty() ? kNoResult : std::strtod(cell.c_str(), nullptr);
      row.Values.push_back(std::move(v));
    }
    rows.push_back(std::move(row));
  }
}

}  // namespace

void CollectBatchRows(Analysis& a, const BatchOptions& o, BatchFileResult& result) {
  // Rows are collected only when a table or a summary is asked for, and only once for both.
  if (o.table.empty() && o.summary.empty()) return;
  const std::vector<ResultRow> rows = CollectResultRows(a);
  if (!o.table.empty()) result.table = ResultsTableLines(rows);
  if (!o.summary.empty()) result.replicates = ReplicateInputText(rows);
}

bool WriteBatchTables(const BatchOptions& o, const std::vector<BatchFileResult>& results,
                      std::ostream& err) {
  bool written = true;
  if (!o.table.empty()) {
    std::string text = ResultsTableHeader();
    for (const BatchFileResult& r : results) text += r.table;
    written = WriteTableFile("--table", o.table, text, err);
  }
  if (!o.summary.empty()) {
    std::vector<ResultRow> rows;
    for (const BatchFileResult& r : results) ReadReplicateInput(r.replicates, rows);
    // The summary is written even when the table failed, because WriteTableFile runs before
    // written is tested; either failure makes the result false.
    written = WriteTableFile("--summary", o.summary, ReplicatesTableText(SummariseReplicates(rows)),
                             err) &&
              written;
  }
  return written;
}

}  // namespace delvorin
