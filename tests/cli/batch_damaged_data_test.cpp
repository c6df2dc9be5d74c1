// delvorin-batch on damaged data: a missing value in the example run leaves its point out
// (the affinity fit is that of the whole run, and the report says which points went), and
// a method whose data cannot be read is a failed load.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/report_records.h"
#include "support/example_settings.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

class BatchDamagedData : public ::testing::Test {
 protected:
  int Batch(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunBatch(args, out_, err_);
  }
  // The example run with its affinity fit on flow cell 2: the report of the file at path.
  int Affinity(const std::string& path) {
    std::vector<std::string> args;
    for (const char* name :
         {"example_run.settings", "example_run_chain.settings", "example_run_affinity.settings"}) {
      args.push_back("--settings");
      args.push_back(ExamplePath(name));
    }
    args.insert(args.end(), {"--json", path});
    return Batch(args);
  }
  double KdOfFlowCell2() {
    for (const Record& r : ArrayRecords(out_.str(), "affinity"))
      if (Num(r, "flowCell") == 2) return Num(r, "kd1");
    return -1;
  }

  ScratchFolder folder_{"delvorin_batch_damaged"};
  std::ostringstream out_, err_;
};

TEST_F(BatchDamagedData, AMissingValueIsLeftOutAndNamedNotReadAsZero) {
  ASSERT_EQ(Affinity(ExamplePath("example_run.txt")), 0) << err_.str();
  const double kd = KdOfFlowCell2();
  EXPECT_NEAR(kd, 7.4e-8, 0.2e-8);
  EXPECT_TRUE(ArrayRecords(out_.str(), "messages").empty());

  // The response of flow cell 2 in blank injection 9 at 85 s, inside the bound window, as
  // pandas writes a missing value. Read as 0 it made the blank 700 RU deep and the
  // affinity KD of flow cell 2 zero.
  std::string text = FileBytes(ExamplePath("example_run.txt"));
  const size_t title = text.find("Fc=2 - 9_Y");
  ASSERT_NE(title, std::string::npos);
  const auto column = std::count(text.begin(), text.begin() + static_cast<long>(title), '\t');
  size_t line = text.find('\n') + 1;
  for (; line < text.size(); line = text.find('\n', line) + 1) {
    size_t cell = line;
    for (long t = 0; t < column - 1; ++t) cell = text.find('\t', cell) + 1;
    if (std::stod(text.substr(cell, text.find('\t', cell) - cell)) < 85) continue;
    const size_t y = text.find('\t', cell) + 1;
    text.replace(y, text.find('\t', y) - y, "NaN");
    break;
  }
  ASSERT_EQ(Affinity(folder_.Write("run.txt", text)), 0) << err_.str();
  EXPECT_NEAR(KdOfFlowCell2(), kd, kd * 0.02);
  const std::vector<Record> messages = ArrayRecords(out_.str(), "messages");
  ASSERT_EQ(messages.size(), 1u) << out_.str();
  EXPECT_EQ(messages[0].at("caption"), "Load Data");
  EXPECT_EQ(messages[0].at("text"),
            "Some data of run.txt were left out; 1 point has a time or response that is not a "
            "number:\\u000acurve 26: 1 point");
}

TEST_F(BatchDamagedData, AMethodWhoseDataCannotBeReadFailsTheLoad) {
  const std::string run =
      folder_.Write("run.txt", "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n2\t3\n3\t4\n");
  const std::string method = folder_.Path("m.dlv");
  ASSERT_EQ(Batch({"--save", method, "--save-data", run}), 0) << err_.str();
  std::string bytes = FileBytes(method);
  ASSERT_EQ(Batch({"--associated", method}), 0) << err_.str();
  // The binary block cut short: the settings load, the curves do not.
  const std::string cut = folder_.Write("cut.dlv", bytes.substr(0, bytes.size() - 5));
  EXPECT_EQ(Batch({"--associated", "--json", cut}), 1);
  EXPECT_NE(err_.str().find("The embedded data end early"), std::string::npos);
  EXPECT_NE(out_.str().find("\"loaded\": false"), std::string::npos);
  // Without "Load associated data" only the settings are asked for.
  EXPECT_EQ(Batch({cut}), 0) << err_.str();
}

}  // namespace
}  // namespace delvorin::testing
