// "Save results table…" of the Result page: the fitted example run's results table and its
// "Replicates" section in one file, the folder remembered, and a file that cannot be written
// reported as the other saves report it.
#include "ui/results_table_save.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/analysis.h"
#include "io/load_data_file.h"
#include "support/example_settings.h"
#include "support/qt_test_app.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

class ResultsTableSave : public QtAppTest {
 protected:
  ResultsTableSave() : a(host) {
    a.Reset();
    a.Load.LoadAssociatedData = true;
    EXPECT_TRUE(LoadChosenFile(a, ExamplePath("example_run.dlv")));
  }
  RecordingHost host;
  Analysis a;
  ScratchFolder folder{"delvorin_results_save"};
};

TEST_F(ResultsTableSave, WritesTheTableAndItsReplicatesOrSaysWhyNot) {
  struct Case {
    std::string path;
    bool written;
  };
  const Case cases[] = {{folder.Path("results.tsv"), true},
                        {folder.Path("no folder/results.tsv"), false}};
  for (const Case& c : cases) {
    host.messages.clear();
    EXPECT_EQ(WriteResultsTableFile(a, c.path), c.written) << c.path;
    EXPECT_EQ(a.Page.Result.ExportFolder, c.path.substr(0, c.path.rfind('/'))) << c.path;
    if (!c.written) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].text, "Failed to open file");
      EXPECT_EQ(host.messages[0].caption, "Save Error");
      continue;
    }
    EXPECT_TRUE(host.messages.empty());
    const std::string text = FileBytes(c.path);
    const size_t replicates = text.find("\n\nReplicates\nanalyte name\tmodel\tn\t");
    ASSERT_NE(replicates, std::string::npos) << text;
    // The results of the three kinetic flow cells and the three affinity fits, then one
    // summary per model.
    const std::string results = text.substr(0, replicates);
    EXPECT_EQ(std::count(results.begin(), results.end(), '\n'), 6);
    EXPECT_NE(text.find("\nAnalyte 1\tka kd\t3\t3\t1\t3\t", replicates), std::string::npos);
    EXPECT_NE(text.find("\nAnalyte 1\taffinity\t3\t3\t1\t3\t", replicates), std::string::npos);
  }
}

}  // namespace
}  // namespace delvorin::testing
