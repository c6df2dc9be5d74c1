// delvorin-batch --export on the bundled example: one file per Result graph, listed in the
// report, the sensorgram files loading again as the curves their graph shows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "core/analysis.h"
#include "io/load_data_file.h"
#include "support/example_settings.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

class BatchExport : public ::testing::Test {
 protected:
  // Every run loads the bundled method with its associated data, then adds the test's arguments;
  // both streams are cleared first.
  int Run(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--associated", ExamplePath("example_run.dlv")};
    args.insert(args.end(), extra.begin(), extra.end());
    out_.str("");
    err_.str("");
    return RunBatch(args, out_, err_);
  }
  // The files the report lists under "exported", in order.
  std::vector<std::string> Exported() const {
    std::vector<std::string> files;
    const std::string report = out_.str();
    const size_t list = report.find("\"exported\"");
    if (list == std::string::npos) return files;
    const size_t end = report.find(']', list);
    // Starts at the first quote after '['; each step reads up to the closing quote and moves q
    // there, so the next search begins after it.
    for (size_t q = report.find('"', report.find('[', list)); q < end;
         q = report.find('"', q + 1)) {
      const size_t close = report.find('"', q + 1);
      files.push_back(report.substr(q + 1, close - q - 1));
      q = close;
    }
    return files;
  }

  ScratchFolder folder_{"delvorin_batch_export"};
  std::ostringstream out_, err_;
};

TEST_F(BatchExport, WritesEveryResultGraphAndTheSensorgramsReload) {
  const std::string dir = folder_.Path("export");
  ASSERT_EQ(
      Run({"--set", "ShowConcButton=1", "--set", "ShowTrendButton=1", "--export", dir, "--json"}),
      0)
      << err_.str();
  const std::vector<std::string> files = Exported();
  ASSERT_FALSE(files.empty()) << out_.str();
  int sensorgrams = 0, affinity = 0, trends = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // rfind with position 0 checks that the path starts with the export folder.
    EXPECT_EQ(file.rfind(dir + "/", 0), 0u);
    const std::string text = FileBytes(file);
    ASSERT_FALSE(text.empty());
    // Files are classed by name; one matching none of the three patterns is only checked to be
    // non-empty.
    if (file.find("-sensorgram-fc") != std::string::npos) {
      ++sensorgrams;
      EXPECT_EQ(text.rfind("Vers 3.41 Data\nConc1 (M)\t", 0), 0u);
      RecordingHost host;
      // A fresh analysis is reset and loads the exported file, which must give at least one curve.
      Analysis back(host);
      back.Reset();
      ASSERT_TRUE(LoadDataFile(back, file, true));
      EXPECT_GT(back.Store.Raw().CurveCount, 0);
    } else if (file.find("-affinity-") != std::string::npos) {
      ++affinity;
      EXPECT_NE(text.find("Conc (M)\tResponse (RU)"), std::string::npos);
    } else if (file.find("-trend-") != std::string::npos) {
      ++trends;
      EXPECT_EQ(text.rfind("Inj\tFc\tAnalyte\tConc (M)\tResponse (RU)\n", 0), 0u);
    }
  }
  EXPECT_GT(sensorgrams, 0);
  EXPECT_GT(affinity, 0);
  EXPECT_GT(trends, 0);
}

TEST_F(BatchExport, TitledPairLayoutAndItsOptionChecks) {
  const std::string dir = folder_.Path("pairs");
  ASSERT_EQ(Run({"--export", dir, "--export-type", "2", "--json"}), 0) << err_.str();
  const std::vector<std::string> files = Exported();
  ASSERT_FALSE(files.empty());
  EXPECT_NE(FileBytes(files[0]).find("a Fc="), std::string::npos);

  // --export-type without --export, and the unknown type 3, both end with exit code 2.
  EXPECT_EQ(Run({"--export-type", "2"}), 2);
  EXPECT_NE(err_.str().find("--export-type goes with --export"), std::string::npos);
  EXPECT_EQ(Run({"--export", dir, "--export-type", "3"}), 2);
  // A folder that cannot be made is an output error.
  const std::string blocked = folder_.Write("file", "x");
  EXPECT_EQ(Run({"--export", blocked}), 2);
  EXPECT_NE(err_.str().find("--export"), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
