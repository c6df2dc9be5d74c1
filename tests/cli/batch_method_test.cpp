// delvorin-batch with method files: the load options, --save after everything has run, and
// --method, which analyses each data file on its own with a method read afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Titled pairs of three injections on flow cells 1 and 2, eleven points from -10 s; each
// curve rises by step during the injection (0 to 40 s).
std::string RunText(double step) {
  std::string text;
  for (int i = 1; i <= 3; ++i)
    for (int fc = 1; fc <= 2; ++fc) {
      const std::string title = "081208a Fc=" + std::to_string(fc) + " - " + std::to_string(i);
      text += (text.empty() ? "" : "\t") + title + "_X\t" + title + "_Y";
    }
  text += "\n";
  for (int t = -10; t <= 90; t += 10) {
    std::string line;
    for (int c = 0; c < 6; ++c) {
      const double y = (t >= 0 && t <= 40 ? step * (c + 1) : 0.0) + 0.25 * c;
      line += (c ? "\t" : "") + std::to_string(t) + "\t" + std::to_string(y);
    }
    text += line + "\n";
  }
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class BatchMethodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runA_ = folder_.Write("a.txt", RunText(10));
    runB_ = folder_.Write("b.txt", RunText(20));
    runC_ = folder_.Write("c.txt", RunText(5));
  }
  int Batch(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunBatch(args, out_, err_);
  }
  // A method made on run A: zeroed on the baseline, reference flow cell 1.
  std::string SaveMethod(std::vector<std::string> extra = {}) {
    const std::string path = folder_.Path("m.dlv");
    std::vector<std::string> args = {"--set",  "StartZeroBox=-10",
                                     "--set",  "StopZeroBox=-1",
                                     "--set",  "ZeroCheck=1",
                                     "--set",  "Ref1Button=1",
                                     "--save", path};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(runA_);
    EXPECT_EQ(Batch(args), 0) << err_.str();
    return path;
  }

  ScratchFolder folder_{"delvorin_batch_method"};
  std::string runA_, runB_, runC_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(BatchMethodTest, OptionsThatCannotGoTogetherAreUsageErrors) {
  const std::vector<std::vector<std::string>> wrong = {
      {"--method", "m.dlv"},                                   // no data file
      {"--method", "m.dlv", "--associated", runA_},            // the method's data are never read
      {"--method", "m.dlv", "--clear-method", runA_},          // it would drop the method
      {"--method", "m.dlv", "--merge", runA_, runB_},          // each file is analysed alone
      {"--method", "m.dlv", "--save", "x.dlv", runA_, runB_},  // one file for two runs
      {"--method", "m.dlv", "--slot", "0", "--out", "x.txt", runA_, runB_},
      {"--save-data", runA_},  // goes with --save
      {"--save"},              // needs a file
  };
  for (const std::vector<std::string>& args : wrong) {
    EXPECT_EQ(Batch(args), 2) << args.front() << " " << args.back();
    EXPECT_NE(err_.str().find("delvorin-batch: "), std::string::npos);
  }
  ASSERT_EQ(Batch({"--help"}), 0);
  // The help says why each data file gets the method afresh.
  EXPECT_NE(out_.str().find("never depends on the other files or their order"), std::string::npos);
}

TEST_F(BatchMethodTest, SaveWritesTheMethodAfterTheSettingsAndSaysWhenItCannot) {
  const std::string path = SaveMethod();
  const std::string method = FileBytes(path);
  EXPECT_EQ(method.rfind("Delvorin 2.00 Method File\n", 0), 0u);
  // The data file beside the method is named by its name alone.
  EXPECT_NE(method.find("Data file: a.txt\n"), std::string::npos) << method;
  EXPECT_NE(method.find("Zero: -10\t-1"), std::string::npos) << method;
  EXPECT_NE(method.find("Reference: 1"), std::string::npos);
  EXPECT_EQ(method.find('\x1a'), std::string::npos);

  // With the data, as binary and as text.
  SaveMethod({"--save-data"});
  EXPECT_NE(FileBytes(path).find("Input bin 1:\n\x1a"), std::string::npos);
  SaveMethod({"--save-data", "--data-as-text"});
  EXPECT_NE(FileBytes(path).find("Input data:\n"), std::string::npos);
}

TEST_F(BatchMethodTest, ASaveThatFailsGivesTheWindowsMessageAndStatusTwo) {
  // A folder that does not exist: the message of the window, on standard error.
  EXPECT_EQ(Batch({"--save", folder_.Path("no/such/m.dlv"), runA_}), 2);
  EXPECT_NE(err_.str().find("Save Error: Failed to open file"), std::string::npos);
  // The report lists it among the messages of the run.
  EXPECT_EQ(Batch({"--json", "--save", folder_.Path("no/such/m.dlv"), runA_}), 2);
  EXPECT_NE(out_.str().find("\"caption\": \"Save Error\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path("no")));
}

TEST_F(BatchMethodTest, AMethodFileGivenAsFileLoadsAsTheLoadButtonLoadsIt) {
  const std::string path = SaveMethod({"--save-data"});
  // With its data: the curves of run A come from inside the file, with the method.
  ASSERT_EQ(Batch({"--json", "--associated", path}), 0) << err_.str();
  const std::string withData = out_.str();
  EXPECT_NE(withData.find("\"loaded\": true"), std::string::npos);
  EXPECT_NE(withData.find("\"name\": \"StageReference\",\n      \"curves\": 3"), std::string::npos)
      << withData;
  // The method and then a data file: the data analysed with the method, as in the window.
  ASSERT_EQ(Batch({"--json", path, runB_}), 0) << err_.str();
  EXPECT_NE(out_.str().find("\"name\": \"StageReference\",\n      \"curves\": 3"),
            std::string::npos);
  // ... unless Clear method drops it.
  ASSERT_EQ(Batch({"--json", "--clear-method", path, runB_}), 0) << err_.str();
  EXPECT_EQ(out_.str().find("\"name\": \"StageReference\",\n      \"curves\": 3"),
            std::string::npos);
}

TEST_F(BatchMethodTest, EachDataFileGetsTheMethodAfreshWhateverTheOrder) {
  const std::string path = SaveMethod();
  ASSERT_EQ(Batch({"--json", "--method", path, runA_, runB_, runC_}), 0) << err_.str();
  const std::vector<std::string> forward = Lines(out_.str());
  ASSERT_EQ(forward.size(), 3u) << out_.str();
  ASSERT_EQ(Batch({"--json", "--method", path, runC_, runB_, runA_}), 0) << err_.str();
  const std::vector<std::string> backward = Lines(out_.str());
  ASSERT_EQ(backward.size(), 3u);
  // One compact document per file, the same as that file alone.
  EXPECT_EQ(forward[0], backward[2]);
  EXPECT_EQ(forward[1], backward[1]);
  EXPECT_EQ(forward[2], backward[0]);
  ASSERT_EQ(Batch({"--json", "--method", path, runB_}), 0) << err_.str();
  EXPECT_EQ(Lines(out_.str()), std::vector<std::string>{forward[1]});
  EXPECT_NE(forward[1].find("\"file\":\"" + runB_ + "\",\"method\":\"" + path + "\""),
            std::string::npos)
      << forward[1];
  EXPECT_NE(forward[1].find("\"name\":\"StageReference\",\"curves\":3,"), std::string::npos)
      << forward[1];
  EXPECT_NE(forward[0], forward[1]);  // the data differ, and so do the reports

  // A data file that cannot be read fails alone: the others are analysed, the status is 1.
  EXPECT_EQ(Batch({"--json", "--method", path, runA_, folder_.Path("gone.txt"), runB_}), 1);
  const std::vector<std::string> mixed = Lines(out_.str());
  ASSERT_EQ(mixed.size(), 3u);
  EXPECT_EQ(mixed[0], forward[0]);
  EXPECT_NE(mixed[1].find("\"loaded\":false"), std::string::npos);
  EXPECT_EQ(mixed[2], forward[1]);
  EXPECT_NE(err_.str().find(folder_.Path("gone.txt") + ": File Read Error"), std::string::npos);
}

// The method's affinity fit meets data loaded after it: the example method applied to its own
// data file fits every flow cell whose Fit box it ticks, exactly as with the data it carries.
TEST_F(BatchMethodTest, TheMethodsAffinityFitTakesInDataLoadedAfterIt) {
  const std::string examples = std::string(DELVORIN_SOURCE_DIR) + "/examples/";
  auto affinity = [](const std::string& report) {
    const size_t from = report.find("\"affinity\": [");
    return from == std::string::npos ? std::string()
                                     : report.substr(from, report.find(']', from) - from);
  };
  ASSERT_EQ(Batch({"--json", "--associated", examples + "example_run.dlv"}), 0) << err_.str();
  const std::string carried = affinity(out_.str());
  ASSERT_NE(carried.find("\"fitted\": true"), std::string::npos) << carried;
  ASSERT_EQ(Batch({"--json", examples + "example_run.dlv", examples + "example_run.txt"}), 0)
      << err_.str();
  EXPECT_EQ(affinity(out_.str()), carried);
}

}  // namespace
}  // namespace delvorin::testing
