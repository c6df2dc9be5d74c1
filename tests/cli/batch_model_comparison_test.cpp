// delvorin-batch --compare-models on the example run (1:1 data): --json gives each compared
// flow cell's rows, nested tests and verdict; --adopt-model gives the flow cell the row's
// model; the options' misuse is refused before anything is loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/example_batch.h"
#include "cli/report_records.h"

namespace delvorin::testing {
namespace {

std::string RunComparison(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--compare-models", "2", "--no-intervals"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunExampleBatch(
      {"example_run.settings", "example_run_chain.settings", "example_run_kinetics.settings"},
      args);
}

// The rows of the report's comparisons: the records that name a model.
std::vector<Record> Rows(const std::string& json) {
  std::vector<Record> rows;
  for (const Record& r : ArrayRecords(json, "rows"))
    if (r.count("model") != 0) rows.push_back(r);
  return rows;
}

TEST(BatchModelComparison, JsonHasTheRowsTestsAndVerdict) {
  const std::string json = RunComparison({});
  ASSERT_NE(json.find("\"modelComparison\": ["), std::string::npos) << json;
  // Only flow cell 2 was compared.
  EXPECT_NE(json.find("\"flowCell\": 2", json.find("\"modelComparison\"")), std::string::npos);
  EXPECT_EQ(json.find("\"flowCell\": 3", json.find("\"modelComparison\"")), std::string::npos);
  const std::vector<Record> rows = Rows(json);
  // "ka kd" and "km ka kd" first, then any other model that binds.
  ASSERT_GE(rows.size(), 2u) << json;
  EXPECT_EQ(rows[0].at("model"), "ka kd");
  EXPECT_EQ(rows[1].at("model"), "km ka kd");
  for (const Record& r : {rows[0], rows[1]}) {
    EXPECT_EQ(r.at("status"), "Fit OK");
    EXPECT_EQ(r.at("scored"), "true");
    for (const char* key :
         {"freeParameters", "chiSquare", "residualSd", "aicc", "deltaAicc", "bic"})
      EXPECT_TRUE(std::isfinite(Num(r, key))) << key;
  }
  EXPECT_GT(Num(rows[1], "freeParameters"), Num(rows[0], "freeParameters"));
  // 1:1 inside transport.
  const std::vector<Record> tests = ArrayRecords(json, "nestedTests");
  ASSERT_GE(tests.size(), 1u);
  const Record& test = tests[0];
  EXPECT_EQ(test.at("simple"), "ka kd");
  EXPECT_EQ(test.at("complex"), "km ka kd");
  EXPECT_EQ(test.at("approximate"), "true");
  EXPECT_GE(Num(test, "p"), 0);
  EXPECT_LE(Num(test, "p"), 1);
  // The simulator made 1:1 curves.
  EXPECT_NE(json.find("\"chosen\": \"ka kd\""), std::string::npos);
  EXPECT_NE(json.find("\"verdict\": \"Verdict: ka kd"), std::string::npos);
  EXPECT_NE(json.find("\"adoptedRow\": 0"), std::string::npos);
  // The flow cell keeps its model.
  EXPECT_EQ(ArrayRecords(json, "kinetics")[0].at("modelName"), "ka kd");
}

TEST(BatchModelComparison, AdoptModelGivesTheFlowCellTheRowsModel) {
  const std::string json = RunComparison({"--adopt-model", "2"});
  EXPECT_NE(json.find("\"adoptedRow\": 2"), std::string::npos);
  const std::vector<Record> cells = ArrayRecords(json, "kinetics");
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(Num(cells[0], "flowCell"), 2);
  EXPECT_EQ(cells[0].at("modelName"), "km ka kd");
  EXPECT_EQ(cells[0].at("fitDone"), "true");
}

TEST(BatchModelComparison, MisusedOptionsAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--adopt-model", "1", "x.txt"},                        // without --compare-models
      {"--compare-models", "--adopt-model", "one", "x.txt"},  // not a row number
  };
  for (const std::vector<std::string>& args : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunBatch(args, out, err), kBatchUsage) << args[0];
    EXPECT_NE(err.str().find("--adopt-model"), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace delvorin::testing
