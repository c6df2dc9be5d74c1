// The Result page in the batch: --png-result draws the K-th graph of the page (shown first
// when no method showed it) and --json lists the page's graphs.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/batch.h"
#include "core/analysis.h"
#include "report_records.h"
#include "support/example_settings.h"

namespace delvorin::testing {
namespace {

// What renderResultPng was given on one call: the zero-based graph index, the path, whether the
// Result page was shown, the page's graph count, and CopyWidth.
struct DrawnGraph {
  int graph = -1;
  std::string path;
  bool pageShown = false;
  int graphs = 0;
  int width = 0;
};

class BatchResultTest : public ::testing::Test {
 protected:
  // Installs the recording hook and appends --associated with the example method last, so every
  // run works on the example's settings.
  int Run(std::vector<std::string> args) {
    hooks.renderResultPng = [this](Analysis& a, int g, const std::string& path, std::string&) {
      drawn.push_back({g, path, a.Switch.ResultShown, static_cast<int>(a.Page.Result.Graphs.size()),
                       a.GraphProps.CopyWidth});
      return true;
    };
    args.push_back("--associated");
    args.push_back(ExamplePath("example_run.dlv"));
    return RunBatch(args, out, err, hooks);
  }
  BatchHooks hooks;
  std::vector<DrawnGraph> drawn;
  std::ostringstream out, err;
};

TEST_F(BatchResultTest, PngResultShowsThePageThenDrawsTheGraphsAskedFor) {
  // Graph numbers on the command line count from 1 and the hook receives them from 0, so "2"
  // arrives as 1. The graphs are drawn in command-line order.
  ASSERT_EQ(Run({"--png-result", "2", "b.png", "--png-result", "1", "a.png", "--json"}), 0)
      << err.str();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].graph, 1);
  EXPECT_EQ(drawn[0].path, "b.png");
  EXPECT_EQ(drawn[1].graph, 0);
  EXPECT_TRUE(drawn[0].pageShown);
  EXPECT_GE(drawn[0].graphs, 2);
  // The width the graph properties carry when the picture is drawn.
  EXPECT_EQ(drawn[0].width, 1000);
  // The report lists the graphs the pictures were drawn from.
  const std::vector<Record> graphs = ArrayRecords(out.str(), "resultGraphs");
  // The report lists exactly as many graphs as the page held at the first drawing.
  ASSERT_EQ(static_cast<int>(graphs.size()), drawn[0].graphs);
  for (size_t g = 0; g < graphs.size(); ++g) {
    EXPECT_EQ(graphs[g].at("kind"), "sensorgram");  // the example's switches: L and T
    // rfind(text, 0) == 0 tests a prefix: graph g's title starts with "g+1 - ".
    EXPECT_EQ(graphs[g].at("title").rfind(std::to_string(g + 1) + " - ", 0), 0u)
        << graphs[g].at("title");
    EXPECT_EQ(Num(graphs[g], "cell"), Num(graphs[g], "flowCell"));
    EXPECT_GT(Num(graphs[g], "curves"), 0);
  }
}

TEST_F(BatchResultTest, SwitchesChooseTheGraphsTheReportLists) {
  ASSERT_EQ(Run({"--set", "ShowConcButton=1", "--set", "ShowTimeButton=0", "--png-result", "1",
                 "a.png", "--json"}),
            0)
      << err.str();
  const std::vector<Record> graphs = ArrayRecords(out.str(), "resultGraphs");
  ASSERT_FALSE(graphs.empty());
  for (const Record& g : graphs) EXPECT_EQ(g.at("kind"), "affinity");
}

TEST_F(BatchResultTest, GraphNumbersBeyondThePageOrBelowOneAreRefused) {
  // A number past the page's graphs is refused before any drawing, and the message names the
  // argument.
  EXPECT_EQ(Run({"--png-result", "99", "x.png"}), kBatchUsage);
  EXPECT_NE(err.str().find("--png-result 99: the Result page has"), std::string::npos) << err.str();
  EXPECT_TRUE(drawn.empty());
  // Zero, negative and non-numeric numbers get a different message from one past the page.
  for (const char* bad : {"0", "-1", "one"}) {
    // The error stream is cleared so each search sees only this run's message.
    err.str("");
    EXPECT_EQ(Run({"--png-result", bad, "x.png"}), kBatchUsage) << bad;
    EXPECT_NE(err.str().find("--png-result takes a graph number"), std::string::npos) << bad;
  }
  // Without a drawing hook the batch says it cannot draw.
  err.str("");
  // Called without hooks, so no renderResultPng exists.
  EXPECT_EQ(RunBatch({"--png-result", "1", "x.png", "--associated", ExamplePath("example_run.dlv")},
                     out, err),
            kBatchUsage);
  EXPECT_NE(err.str().find("cannot draw graphs"), std::string::npos);
}

TEST_F(BatchResultTest, PageNotShownListsNoGraphs) {
  // Without --png-result nothing shows the page, and resultGraphs is an empty array.
  ASSERT_EQ(Run({"--json"}), 0) << err.str();
  EXPECT_NE(out.str().find("\"resultGraphs\": []"), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
