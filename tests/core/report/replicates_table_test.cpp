// The printed "Replicates" table: a row per analyte and model, the columns of the constants
// some group has, and a group of one result or of none said as such.
#include "core/report/replicates_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace delvorin {
namespace {

ReplicateSummary Group(const char* name, const char* model, std::vector<double> kd,
                       std::vector<double> ka) {
  ReplicateSummary s;
  s.AnalyteName = name;
  s.Model = model;
  s.Stats[0] = LogStatistics(kd);
  s.Stats[1] = LogStatistics(ka);
  s.N = s.Stats[0].N;
  return s;
}

// The cell under the column titled `title` in row `row` (from 1), "?" without that column.
std::string Cell(const TableText& t, const std::string& title, int row) {
  for (const auto& column : t.Columns)
    if (!column.empty() && column[0] == title)
      return static_cast<size_t>(row) < column.size() ? column[static_cast<size_t>(row)] : "";
  return "?";
}

TEST(ReplicatesReportTable, RowsSayWhatTheirGroupsHold) {
  const TableText t =
      ReplicatesReportTable({Group("A", "ka kd", {1e-9, 1e-7}, {1e5, 1e5}),
                             Group("B", "affinity", {2e-8}, {}), Group("C", "ka kd", {}, {})});
  EXPECT_EQ(t.Title, "Replicates");
  struct Case {
    const char* title;
    int row;
    const char* text;
  };
  const Case cases[] = {
      {"Analyte", 1, "A"},
      {"Model", 2, "affinity"},
      {"n", 1, "2"},
      {"n", 3, "0 (no converged fit)"},
      {"K^D", 1, "10nM"},
      {"sd log K^D", 1, "1.414"},
      {"K^D", 2, "20nM"},
      {"sd log K^D", 2, "n = 1"},
      {"K^D^ range", 2, ""},
      {"k^a^ (1/(M\xC2\xB7s))", 1, "1.00e5"},  // a rate's mean with its unit
      {"sd log k^a", 1, "0.000"},
      {"k^a^ (1/(M\xC2\xB7s))", 2, ""},
      {"K^D", 3, ""},
      {"k^d", 1, "?"},  // no group has kd: no column
  };
  for (const Case& c : cases) EXPECT_EQ(Cell(t, c.title, c.row), c.text) << c.title << c.row;
  // Every column reaches the last row, so that the grid draws its cells.
  for (const auto& column : t.Columns) EXPECT_EQ(column.size(), 4u) << column[0];
  EXPECT_TRUE(ReplicatesReportTable({}).Empty());
}

}  // namespace
}  // namespace delvorin
