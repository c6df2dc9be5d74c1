// The results table and the replicate summary as tab-separated text, for spreadsheets, lab
// notebooks and LIMS imports: a header row whose titles carry the units ("ka (1/(M s))"),
// then one line per row. Numbers are written in full precision, the shortest text that
// reads back to the same double, with a point whatever the locale; a number the program
// does not have is an empty cell; yes/no cells are "true" and "false". Tabs and line breaks
// inside names become spaces, so that every line has the header's cells.
#pragma once

#include <string>
#include <vector>

#include "core/results/replicates.h"
#include "core/results/result_rows.h"

namespace delvorin {

// The table's header line (with its line break). Its columns are the same for every run:
// the identity, every constant a row may have (each with its sd, interval ends, whether it
// is determined and, for fitted parameters, its link), the fit's status and quality, and
// the settings. A constant the table has no column for is not written.
std::string ResultsTableHeader();
// One line per row, without the header: the lines of several runs join under one header.
std::string ResultsTableLines(const std::vector<ResultRow>& rows);
// The header and one line per row.
std::string ResultsTableText(const std::vector<ResultRow>& rows);

// The summary: per analyte and model, n, the rows, files and flow cells, and for KD, ka and
// kd the geometric mean, mean and sd of log10 and the range.
std::string ReplicatesTableText(const std::vector<ReplicateSummary>& summaries);

// The window's save: the results table, an empty line, a line "Replicates" and the summary.
std::string ResultsFileText(const std::vector<ResultRow>& rows);

// A number as the tables write it ("" for NaN).
std::string TableNumber(double value);

// The cells of one line of a table: the texts between its tabs (one cell for a line without).
std::vector<std::string> TableCells(const std::string& line);

}  // namespace delvorin
