// delvorin-batch with a flow cell on "2 sites" or "2 state": the buttons are controls, the
// fit runs, and each row of --json carries the model's own constants and KDs, each with its
// sd, text and interval fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/example_batch.h"
#include "cli/report_records.h"

namespace delvorin::testing {
namespace {

TEST(BatchTwoModels, TheRowsCarryTheModelsOwnConstants) {
  struct Case {
    const char* button;
    const char* name;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"KinHetLigandButton", "2 sites", {"ka", "kd", "rmax", "ka2", "kd2", "rmax2", "kD", "kD2"}},
      {"KinTwoStateButton", "2 state", {"ka", "kd", "kf", "kr", "rmax", "kD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string json = RunExampleBatch(
        {"example_run.settings", "example_run_chain.settings", "example_run_kinetics.settings"},
        {"--set", "KinFcTab=1", "--set", std::string(c.button) + "=1", "--fit", "2"});
    const std::vector<Record> cells = ArrayRecords(json, "kinetics");
    const std::vector<Record> rows = ArrayRecords(json, "kineticsRows");
    ASSERT_FALSE(cells.empty());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(cells[0].at("modelName"), c.name);
    EXPECT_EQ(cells[0].at("fitted"), "true");
    const Record& r = rows[0];
    for (const std::string& key : c.keys)
      for (const char* field : {"", "Sd", "Text", "Ci", "CiText", "Determined"})
        EXPECT_EQ(r.count(key + field), 1u) << key + field;
    EXPECT_EQ(r.count("kf"), c.keys.size() == 6 ? 1u : 0u);
    EXPECT_EQ(r.count("ka2"), c.keys.size() == 8 ? 1u : 0u);
  }
}

}  // namespace
}  // namespace delvorin::testing
