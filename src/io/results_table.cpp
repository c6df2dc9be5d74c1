/*
 * Writes fit results and replicate summaries as tab-separated text. ResultsTableLine gathers one
 * line's cells, putting a tab before each cell except the first and turning tabs and line breaks
 * inside a cell into spaces. ResultsTableHeader and ResultRowLine walk the same sequence: the
 * identity titles, then kValueColumns, then the trailing titles. Every row therefore has as many
 * cells as the header, and the two functions must change together. Every double goes through
 * TableNumber, so the numbers read back exactly.
 */
#include "io/results_table.h"

#include <array>
#include <charconv>
#include <cmath>

namespace delvorin {

namespace {

// Key is the name looked up in a row with ResultRow::Find; Unit is used only in the header titles.
struct ValueColumn {
  const char* Key;
  const char* Unit;
  bool Linked;  // a fitted parameter: its link (global or local) has a column
};

// Every constant a row may have, in the table's order: the same columns whatever the run
// fitted, so that the tables of many runs (and of many machines) join under one header.
constexpr ValueColumn kValueColumns[] = {
    {"km", "RU/(M s)", true},   {"ka", "1/(M s)", true},      {"kd", "1/s", true},
    {"rmax", "RU", true},       {"ka2", "1/(M s)", true},     {"kd2", "1/s", true},
    {"rmax2", "RU", true},      {"kf", "1/s", true},          {"kr", "1/s", true},
    {"KD", "M", false},         {"KD2", "M", false},          {"halfLife", "s", false},
    {"globalRmax", "RU", true}, {"percentBound", "%", false}, {"percentBound2", "%", false}};

// Replacing these characters instead of dropping them keeps the text readable; a raw tab would
// split the cell and shift every later column.
std::string CleanTableCell(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

// For example, ("kd sd", "1/s") gives "kd sd (1/s)", while an empty unit leaves the title bare.
std::string TitledWithUnit(const std::string& title, const std::string& unit) {
  return unit.empty() ? title : title + " (" + unit + ")";
}

const char* TableBool(bool b) {
  return b ? "true" : "false";
}

// Appends cells with a tab before each but the line's first.
class ResultsTableLine {
 public:
  void Cell(const std::string& text) {
    if (!first_) text_ += '\t';
    first_ = false;
    text_ += CleanTableCell(text);
  }
  void Number(double v) { Cell(TableNumber(v)); }
  std::string End() { return text_ + '\n'; }

 private:
  std::string text_;
  bool first_ = true;
};

// These seven titles match, one for one and in order, the first seven cells that ResultRowLine
// writes.
constexpr const char* kResultIdentityTitles[] = {
    "file", "flow cell", "analyte row", "analyte", "analyte name", "label", "model"};

// These fifteen titles pair in order with the fifteen cells ResultRowLine writes after the
// constants, so a new row field needs its title added here at the same position.
void AddResultTrailingTitles(ResultsTableLine& line) {
  for (const char* title :
       {"status", "converged", "stale", "chi-square (RU^2)", "residual sd (RU)",
        "residual sd / noise", "ka-kd correlation", "at bound", "curves", "points", "drift",
        "single cycle", "two sites", "window start (s)", "window end (s)"})
    line.Cell(title);
}

void AddResultValueCells(ResultsTableLine& line, const ResultRow& row, const ValueColumn& c) {
  const ResultValue* v = row.Find(c.Key);
  // A row without this constant still writes all of its cells, filled from a default ResultValue,
  // so later columns stay aligned.
  const ResultValue none;
  const ResultValue& value = v != nullptr ? *v : none;
  line.Number(value.Value);
  line.Number(value.Sd);
  line.Number(value.CiLow);
  line.Number(value.CiHigh);
  // When the row lacks the constant, the determined cell is left empty instead of holding "false".
  line.Cell(v != nullptr ? TableBool(value.Determined) : "");
  if (c.Linked) line.Cell(value.Link);
}

std::string ResultRowLine(const ResultRow& row) {
  ResultsTableLine line;
  line.Cell(row.DataFile);
  line.Cell(std::to_string(row.FlowCell));
  // An AnalyteRow of 0 or below gives an empty cell.
  line.Cell(row.AnalyteRow > 0 ? std::to_string(row.AnalyteRow) : "");
  line.Cell(std::to_string(row.Analyte));
  line.Cell(row.AnalyteName);
  line.Cell(row.Label);
  line.Cell(row.Model);
  for (const ValueColumn& c : kValueColumns) AddResultValueCells(line, row, c);
  line.Cell(row.Status);
  line.Cell(TableBool(row.Converged));
  line.Cell(TableBool(row.Stale));
  line.Number(row.ChiSquare);
  line.Number(row.ResidualSd);
  line.Number(row.ResidualSdToNoise);
  line.Number(row.KaKdCorrelation);
  std::string bounds;
  // At-bound names share one cell, separated by "; ". For example, {"ka", "rmax"} gives "ka;
  // rmax", and no names give an empty cell.
  for (const std::string& b : row.AtBound) bounds += (bounds.empty() ? "" : "; ") + b;
  line.Cell(bounds);
  line.Cell(std::to_string(row.Curves));
  line.Cell(std::to_string(row.Points));
  line.Cell(TableBool(row.Drift));
  line.Cell(TableBool(row.SingleCycle));
  line.Cell(TableBool(row.TwoSites));
  line.Number(row.WindowStart);
  line.Number(row.WindowEnd);
  return line.End();
}

// The unit each summary constant is given in.
const char* ReplicateKeyUnit(int k) {
  // The unit depends on the key's position in kReplicateKeys: index 0 gives M, index 1 gives 1/(M
  // s), and any later index gives 1/s.
  return k == 0 ? "M" : (k == 1 ? "1/(M s)" : "1/s");
}

}  // namespace

std::string TableNumber(double value) {
  // NaN becomes an empty cell, and infinities become "inf" or "-inf". Finite values use to_chars
  // with no precision given, which produces the shortest text that reads back to the same double,
  // always with a point and never depending on the locale. For example, 0.1 gives "0.1" and 1e-9
  // gives "1e-09".
  if (!std::isfinite(value)) return std::isnan(value) ? "" : (value > 0 ? "inf" : "-inf");
  std::array<char, 32> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() ? std::string(text.data(), end) : std::string();
}

std::string ResultsTableHeader() {
  ResultsTableLine line;
  for (const char* title : kResultIdentityTitles) line.Cell(title);
  for (const ValueColumn& c : kValueColumns) {
    const std::string key = c.Key;
    line.Cell(TitledWithUnit(key, c.Unit));
    line.Cell(TitledWithUnit(key + " sd", c.Unit));
    line.Cell(TitledWithUnit(key + " CI low", c.Unit));
    line.Cell(TitledWithUnit(key + " CI high", c.Unit));
    line.Cell(key + " determined");
    if (c.Linked) line.Cell(key + " link");
  }
  AddResultTrailingTitles(line);
  return line.End();
}

std::string ResultsTableLines(const std::vector<ResultRow>& rows) {
  std::string text;
  for (const ResultRow& row : rows) text += ResultRowLine(row);
  return text;
}

std::string ResultsTableText(const std::vector<ResultRow>& rows) {
  return ResultsTableHeader() + ResultsTableLines(rows);
}

std::string ReplicatesTableText(const std::vector<ReplicateSummary>& summaries) {
  ResultsTableLine header;
  for (const char* title : {"analyte name", "model", "n", "rows", "files", "flow cells"})
    header.Cell(title);
  // Each key gets six titles, matching the count cell and the five numbers written for each stat
  // below. Header and body stay aligned only while every summary's Stats holds one entry per key,
  // in key order.
  for (int k = 0; k < kReplicateKeyCount; ++k) {
    const std::string key = kReplicateKeys[k];
    const std::string unit = ReplicateKeyUnit(k);
    header.Cell(key + " n");
    header.Cell(TitledWithUnit(key + " geometric mean", unit));
    header.Cell("log10 " + key + " mean");
    header.Cell("log10 " + key + " sd");
    header.Cell(TitledWithUnit(key + " min", unit));
    header.Cell(TitledWithUnit(key + " max", unit));
  }
  header.Cell("note");
  std::string text = header.End();
  for (const ReplicateSummary& s : summaries) {
    ResultsTableLine line;
    line.Cell(s.AnalyteName);
    line.Cell(s.Model);
    for (int n : {s.N, s.Rows, s.Files, s.FlowCells}) line.Cell(std::to_string(n));
    for (const ReplicateStat& stat : s.Stats) {
      line.Cell(std::to_string(stat.N));
      for (double v : {stat.GeometricMean, stat.Log10Mean, stat.Log10Sd, stat.Min, stat.Max})
        line.Number(v);
    }
    // The note cell tells why statistics are missing: an N of 0 means there is no converged fit,
    // and an N of 1 means there is no sd.
    line.Cell(s.N == 0 ? "no converged fit" : (s.N == 1 ? "n = 1: no sd" : ""));
    text += line.End();
  }
  return text;
}

std::string ResultsFileText(const std::vector<ResultRow>& rows) {
  // A blank line and a "Replicates" line separate the two tables; the summary's own header line
  // follows them.
  return ResultsTableText(rows) + "\nReplicates\n" + ReplicatesTableText(SummariseReplicates(rows));
}

std::vector<std::string> TableCells(const std::string& line) {
  // Starting with one empty cell means "" gives one empty cell and "a\t\tb" gives "a", "", "b". A
  // trailing tab adds a final empty cell, and any '\r' or '\n' stays in the last cell.
  std::vector<std::string> cells(1);
  for (char c : line) {
    if (c == '\t')
      cells.emplace_back();
    else
      cells.back().push_back(c);
  }
  return cells;
}

}  // namespace delvorin
