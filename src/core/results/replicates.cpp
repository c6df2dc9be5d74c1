/*
 * Groups result rows by analyte name and model and summarises KD, ka and kd over each group's
 * converged rows on a log10 scale. SummariseReplicates first places rows into groups in the order
 * they first appear, counting every row but keeping pointers only to converged ones. It then
 * counts the distinct data files and (file, flow cell) pairs and calls LogStatistics once per key.
 * A row lacking a key contributes NaN, which LogStatistics drops.
 */
#include "core/results/replicates.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace delvorin {

namespace {

// The value a row has for a summary constant, NaN when it has none or its fit failed.
double ReplicateValue(const ResultRow& row, const char* key) {
  const ResultValue* v = row.Find(key);
  return v != nullptr ? v->Value : kNoResult;
}

}  // namespace

ReplicateStat LogStatistics(const std::vector<double>& values) {
  ReplicateStat s;
  double sum = 0;
  std::vector<double> logs;
  for (double v : values) {
    // The negated comparison also rejects NaN; infinities are dropped by isfinite.
    if (!(v > 0) || !std::isfinite(v)) continue;
    logs.push_back(std::log10(v));
    sum += logs.back();
    // The first accepted value seeds Min and Max, whose defaults are NaN.
    s.Min = s.N == 0 ? v : std::min(s.Min, v);
    s.Max = s.N == 0 ? v : std::max(s.Max, v);
    ++s.N;
  }
  if (s.N == 0) return s;
  s.Log10Mean = sum / s.N;
  s.GeometricMean = std::pow(10.0, s.Log10Mean);
  // With one value the mean is set but Log10Sd stays NaN.
  if (s.N < 2) return s;
  double squares = 0;
  for (double l : logs) squares += (l - s.Log10Mean) * (l - s.Log10Mean);
  // E.g. values 1e-9 and 1e-7 give logs -9 and -7, mean -8, geometric mean 1e-8 and sd sqrt(2/1) ≈
  // 1.414.
  s.Log10Sd = std::sqrt(squares / (s.N - 1));
  return s;
}

std::vector<ReplicateSummary> SummariseReplicates(const std::vector<ResultRow>& rows) {
  std::vector<ReplicateSummary> out;
  std::vector<std::vector<const ResultRow*>> members;
  for (const ResultRow& row : rows) {
    size_t g = 0;
    // Linear search over the groups found so far keeps the groups in first-row order.
    while (g < out.size() && (out[g].AnalyteName != row.AnalyteName || out[g].Model != row.Model))
      ++g;
    if (g == out.size()) {
      ReplicateSummary group;
      group.AnalyteName = row.AnalyteName;
      group.Model = row.Model;
      out.push_back(std::move(group));
      members.emplace_back();
    }
    ++out[g].Rows;
    // Pointers into rows, used only within this call.
    if (row.Converged) members[g].push_back(&row);
  }
  for (size_t g = 0; g < out.size(); ++g) {
    ReplicateSummary& s = out[g];
    std::set<std::string> files;
    std::set<std::pair<std::string, int>> cells;
    for (const ResultRow* row : members[g]) {
      files.insert(row->DataFile);
      cells.insert({row->DataFile, row->FlowCell});
    }
    // N counts converged rows; each Stats[k].N counts only those with a positive value for that
    // key.
    s.N = static_cast<int>(members[g].size());
    s.Files = static_cast<int>(files.size());
    s.FlowCells = static_cast<int>(cells.size());
    for (int k = 0; k < kReplicateKeyCount; ++k) {
      std::vector<double> values;
      for (const ResultRow* row : members[g])
        values.push_back(ReplicateValue(*row, kReplicateKeys[k]));
      s.Stats[k] = LogStatistics(values);
    }
  }
  return out;
}

}  // namespace delvorin
