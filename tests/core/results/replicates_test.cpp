// Replicate statistics: constants summarised on a log scale, rows grouped by analyte name
// and model, only converged results counted.
#include "core/results/replicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace delvorin {
namespace {

// The first case traces the arithmetic: the log10 values -9 and -7 average -8, so the geometric
// mean is 1e-8, and their sample standard deviation is sqrt((1 + 1) / (2 - 1)) = sqrt(2). That
// divisor of n - 1 is also why a single value has no sd.
TEST(Replicates, LogStatistics) {
  struct Case {
    const char* what;
    std::vector<double> values;
    int n;
    double geometricMean, log10Sd, min, max;  // NaN: none
  };
  const double none = NAN;
  // Only positive, finite values are counted. In the fourth case only 4 remains, so N is 1 and its
  // sd is NaN.
  const Case cases[] = {
      {"two decades apart", {1e-9, 1e-7}, 2, 1e-8, std::sqrt(2.0), 1e-9, 1e-7},
      {"three equal", {2e5, 2e5, 2e5}, 3, 2e5, 0, 2e5, 2e5},
      {"one value has no sd", {5e-3}, 1, 5e-3, none, 5e-3, 5e-3},
      {"zero, negative and NaN are no values", {0, -1, NAN, 4}, 1, 4, none, 4, 4},
      {"none", {}, 0, none, none, none, none},
  };
  for (const Case& c : cases) {
    const ReplicateStat s = LogStatistics(c.values);
    EXPECT_EQ(s.N, c.n) << c.what;
    for (const auto& [got, want] :
         {std::pair{s.GeometricMean, c.geometricMean}, std::pair{s.Log10Sd, c.log10Sd},
          std::pair{s.Min, c.min}, std::pair{s.Max, c.max}}) {
      // NaN never equals NaN, so an expected NaN is checked with isnan. Otherwise the tolerance is
      // relative, which makes it zero when the wanted value is zero: the sd of three equal values
      // must come out exactly 0.
      if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << c.what << ": " << got;
      else
        EXPECT_NEAR(got, want, 1e-12 * std::fabs(want)) << c.what;
    }
  }
}

// Each row carries one value, keyed "KD", so a summary's Stats[0] holds the KD statistics.
ResultRow Row(const std::string& file, int fc, const std::string& name, const std::string& model,
              bool converged, double kd) {
  ResultRow r;
  r.DataFile = file;
  r.FlowCell = fc;
  r.AnalyteName = name;
  r.Model = model;
  r.Converged = converged;
  ResultValue v;
  v.Key = "KD";
  v.Value = kd;
  r.Values.push_back(v);
  return r;
}

TEST(Replicates, GroupsByAnalyteAndModelOverFlowCellsAndFiles) {
  const std::vector<ResultRow> rows = {
      Row("a.txt", 2, "X", "ka kd", true, 1e-9),    Row("a.txt", 3, "X", "ka kd", true, 1e-7),
      Row("a.txt", 2, "X", "affinity", true, 2e-9), Row("b.txt", 2, "X", "ka kd", true, 1e-8),
      Row("b.txt", 3, "X", "ka kd", false, 1e-3),   Row("b.txt", 2, "Y", "ka kd", true, 3e-9),
      Row("b.txt", 4, "Z", "ka kd", false, 1e-3)};
  struct Want {
    const char* name;
    const char* model;
    int n, rows, files, flowCells;
    double kdGeometricMean;
  };
  // Group X with "ka kd" has four rows, and one of them did not converge. The other three give N
  // 3, the files a and b, and three file-and-flow-cell pairs. Their KD logs -9, -7 and -8 average
  // -8, giving 1e-8. Group Z has no converged row, so it counts its row but has no files, no flow
  // cells and a NaN mean. Groups are expected in the order each name-and-model pair first appears.
  const Want want[] = {{"X", "ka kd", 3, 4, 2, 3, 1e-8},
                       {"X", "affinity", 1, 1, 1, 1, 2e-9},
                       {"Y", "ka kd", 1, 1, 1, 1, 3e-9},
                       {"Z", "ka kd", 0, 1, 0, 0, NAN}};
  const std::vector<ReplicateSummary> got = SummariseReplicates(rows);
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    const Want& w = want[i];
    EXPECT_EQ(got[i].AnalyteName, w.name) << i;
    EXPECT_EQ(got[i].Model, w.model) << i;
    EXPECT_EQ(got[i].N, w.n) << i;
    EXPECT_EQ(got[i].Rows, w.rows) << i;
    EXPECT_EQ(got[i].Files, w.files) << i;
    EXPECT_EQ(got[i].FlowCells, w.flowCells) << i;
    const double kd = got[i].Stats[0].GeometricMean;
    if (std::isnan(w.kdGeometricMean))
      EXPECT_TRUE(std::isnan(kd)) << i;
    else
      EXPECT_NEAR(kd, w.kdGeometricMean, 1e-12 * w.kdGeometricMean) << i;
  }
}

}  // namespace
}  // namespace delvorin
