#include "core/report/replicates_table.h"

#include <string>

#include "core/kinetics/kinetic_texts.h"
#include "core/units.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// The printed titles of the summary's constants, in kReplicateKeys order.
constexpr const char* kReplicateTitles[kReplicateKeyCount] = {"K^D", "k^a", "k^d"};
// Their units; a KD's text carries its own.
constexpr const char* kReplicateUnits[kReplicateKeyCount] = {"", "1/(M s)", "1/s"};

std::string ReplicateValueText(int k, double value) {
  return k == 0 ? KDEndText(value, 3, false, "") : FormatWithPattern(value, "0.00e-0");
}

// The three cells of a constant: its geometric mean, the sd of its log10 and its range.
void AddStatCells(TableText& t, int column, int row, int k, const ReplicateStat& s) {
  if (s.N == 0) return;
  t.SetCell(column, row, ReplicateValueText(k, s.GeometricMean));
  t.SetCell(column + 1, row, s.N == 1 ? "n = 1" : FormatWithPattern(s.Log10Sd, "0.000"));
  if (s.N > 1)
    t.SetCell(column + 2, row, ReplicateValueText(k, s.Min) + " - " + ReplicateValueText(k, s.Max));
}

}  // namespace

TableText ReplicatesReportTable(const std::vector<ReplicateSummary>& summaries) {
  TableText t;
  if (summaries.empty()) return t;
  t.Title = "Replicates";
  t.AddCell(0, "Analyte");
  t.AddCell(1, "Model");
  t.AddCell(2, "n");
  // Only the constants some group has.
  bool has[kReplicateKeyCount] = {};
  for (const ReplicateSummary& s : summaries)
    for (int k = 0; k < kReplicateKeyCount; ++k) has[k] = has[k] || s.Stats[k].N > 0;
  int columns[kReplicateKeyCount] = {};
  int next = 3;
  for (int k = 0; k < kReplicateKeyCount; ++k) {
    if (!has[k]) continue;
    columns[k] = next;
    const std::string title = kReplicateTitles[k];
    const std::string unit = ShownUnit(kReplicateUnits[k], "");
    t.AddCell(next, PrintedTitleWithUnit(title, unit));
    t.AddCell(next + 1, "sd log " + title);
    t.AddCell(next + 2, WithUnit(title + "^ range", unit));
    next += 3;
  }
  for (const ReplicateSummary& s : summaries) {
    const int row = t.AddCell(0, s.AnalyteName.empty() ? "-" : s.AnalyteName);
    t.SetCell(1, row, s.Model);
    t.SetCell(2, row, std::to_string(s.N) + (s.N == 0 ? " (no converged fit)" : ""));
    for (int k = 0; k < kReplicateKeyCount; ++k)
      if (has[k]) AddStatCells(t, columns[k], row, k, s.Stats[k]);
    // Every column as long as the first, so that the grid draws the row's empty cells.
    for (int c = 1; c < next; ++c)
      if (t.RowCount(c) <= row) t.SetCell(c, row, "");
  }
  return t;
}

}  // namespace delvorin
