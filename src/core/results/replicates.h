// Statistics over replicates: result rows that share the analyte's name and the model
// (across flow cells and, in a batch, across data files) measure the same constants. Rate and
// equilibrium constants spread on a log scale, so each is summarised by the mean and sd of
// its log10, with the geometric mean 10^mean as its value, and by the range of the values.
// Only converged results count; a group whose fits all failed has n = 0.
#pragma once

#include <string>
#include <vector>

#include "core/results/result_rows.h"

namespace delvorin {

// One constant over the results of a group.
struct ReplicateStat {
  int N = 0;                         // results with a value above 0
  double GeometricMean = kNoResult;  // 10^Log10Mean
  double Log10Mean = kNoResult;
  double Log10Sd = kNoResult;  // sample sd (n - 1); NaN for n < 2
  double Min = kNoResult;
  double Max = kNoResult;
};

// The constants a summary gives, in its column order.
inline constexpr const char* kReplicateKeys[] = {"KD", "ka", "kd"};
inline constexpr int kReplicateKeyCount = 3;

struct ReplicateSummary {
  std::string AnalyteName;
  std::string Model;
  int N = 0;                                // the group's converged results
  int Rows = 0;                             // the group's rows, failed fits included
  int Files = 0;                            // the different data files among its converged results
  int FlowCells = 0;                        // the different (data file, flow cell) pairs among them
  ReplicateStat Stats[kReplicateKeyCount];  // in the order of kReplicateKeys
};

// The groups in the order of their first row.
std::vector<ReplicateSummary> SummariseReplicates(const std::vector<ResultRow>& rows);

// The statistics of the values above 0 (others are ignored).
ReplicateStat LogStatistics(const std::vector<double>& values);

}  // namespace delvorin
