// The results table's text: numbers that read back to the same double, cells that keep the
// columns, and value columns that follow the rows' constants.
#include "io/results_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace delvorin {
namespace {

TEST(ResultsTableText, NumbersReadBackExactly) {
  const double values[] = {0.1,      1.0 / 3.0,           6.02214076e23, -2.5e-300,
                           4.9e-324, 123456789.123456789, 2e5,           -0.0};
  for (double v : values) {
    const std::string text = TableNumber(v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << text;
  }
  EXPECT_EQ(TableNumber(std::numeric_limits<double>::quiet_NaN()), "");
}

std::vector<std::vector<std::string>> Cells(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(TableCells(line));
  }
  return lines;
}

ResultValue Value(const char* key, const char* unit, double v, const char* link = "") {
  ResultValue r;
  r.Key = key;
  r.Unit = unit;
  r.Value = v;
  r.Link = link;
  return r;
}

TEST(ResultsTableText, EveryRunHasTheSameColumns) {
  ResultRow kinetic;
  kinetic.DataFile = "run\t1.txt";  // a tab in a name must not shift the cells
  kinetic.Model = "ka kd";
  kinetic.Values = {Value("ka", "1/(M s)", 2e5, "global"), Value("kd", "1/s", 5e-3, "global"),
                    Value("KD", "M", 2.5e-8)};
  ResultRow affinity;
  affinity.Model = "affinity";
  affinity.Values = {Value("KD", "M", 3e-8), Value("rmax", "RU", 40, "local"),
                     Value("extra", "", 7)};
  const auto lines = Cells(ResultsTableText({kinetic, affinity}));
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string>& titles = lines[0];
  for (const auto& line : lines) EXPECT_EQ(line.size(), titles.size());
  struct Case {
    const char* title;
    const char* kinetic;
    const char* affinity;
  };
  const Case cases[] = {{"file", "run 1.txt", ""},          {"model", "ka kd", "affinity"},
                        {"ka (1/(M s))", "2e+05", ""},      {"ka link", "global", ""},
                        {"KD (M)", "2.5e-08", "3e-08"},     {"rmax (RU)", "", "40"},
                        {"rmax link", "", "local"},         {"KD sd (M)", "", ""},
                        {"KD determined", "false", "false"}};
  for (const Case& c : cases) {
    size_t at = 0;
    while (at < titles.size() && titles[at] != c.title) ++at;
    ASSERT_LT(at, titles.size()) << c.title;
    EXPECT_EQ(lines[1][at], c.kinetic) << c.title;
    EXPECT_EQ(lines[2][at], c.affinity) << c.title;
  }
  // The header whatever the rows: tables of several runs join under it. A constant it has no
  // column for is left out rather than shifting the others.
  EXPECT_EQ(ResultsTableText({}),
            ResultsTableText({kinetic, affinity}).substr(0, ResultsTableText({}).size()));
  for (const std::string& title : titles) EXPECT_EQ(title.find("extra"), std::string::npos);
}

}  // namespace
}  // namespace delvorin
