// The graph commands of delvorin-batch on the example run: hidden points by level through
// the chain, labels, excluded lines, and the arguments they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/example_batch.h"
#include "cli/report_records.h"

namespace delvorin::testing {
namespace {

std::string RunChain(const std::vector<std::string>& extra) {
  return RunExampleBatch({"example_run.settings", "example_run_chain.settings"}, extra);
}

// The report's "graphMarks" object.
std::string Marks(const std::string& json) {
  const size_t start = json.find("\"graphMarks\"");
  return start == std::string::npos ? std::string() : json.substr(start);
}

// An integer field of the marks, -1 when absent.
long MarkField(const std::string& marks, const std::string& key) {
  const size_t at = marks.find("\"" + key + "\": ");
  return at == std::string::npos ? -1 : std::stol(marks.substr(at + key.size() + 4));
}

// The numbers of an integer array of the marks.
std::vector<long> List(const std::string& marks, const std::string& key) {
  std::vector<long> values;
  const size_t at = marks.find("\"" + key + "\": [");
  if (at == std::string::npos) return values;
  std::istringstream in(
      marks.substr(at + key.size() + 5, marks.find(']', at) - at - key.size() - 5));
  std::string item;
  while (std::getline(in, item, ','))
    if (item.find_first_not_of(" \n") != std::string::npos) values.push_back(std::stol(item));
  return values;
}

TEST(BatchGraphActions, PointsHiddenOnTheZeroGraphComeBackOnlyOnAnEarlierGraph) {
  const std::string none = Marks(RunChain({}));
  EXPECT_EQ(MarkField(none, "12"), -1);
  EXPECT_EQ(MarkField(none, "labelledPoints"), 0);

  // t from 100 to 104.5 s: five points of each of the run's 64 loaded curves.
  const std::string box = "2:100,-1e9,104.5,1e9";
  const std::string hidden = Marks(RunChain({"--hide-points", box}));
  const long count = MarkField(hidden, "12");
  EXPECT_GT(count, 0);
  // The aligned slot's graph cannot reveal them (level 10 is below 12); the cut slot's can.
  EXPECT_EQ(
      MarkField(Marks(RunChain({"--hide-points", box, "--unhide-points", "4:-1e9,-1e9,1e9,1e9"})),
                "12"),
      count);
  EXPECT_EQ(
      MarkField(Marks(RunChain({"--hide-points", box, "--unhide-points", "1:100,-1e9,104.5,1e9"})),
                "12"),
      -1);
}

TEST(BatchGraphActions, LabelsExcludedLinesAndAffinityExclusion) {
  const std::string labelled = Marks(RunChain({"--label-points", "0:0,-1e9,2,1e9"}));
  EXPECT_GT(MarkField(labelled, "labelledPoints"), 0);
  EXPECT_EQ(MarkField(Marks(RunChain({"--label-points", "0:0,-1e9,2,1e9", "--unlabel-points",
                                      "0:-1e9,-1e9,1e9,1e9"})),
                      "labelledPoints"),
            0);

  const std::vector<long> before = List(Marks(RunChain({})), "hiddenCurves");
  ASSERT_EQ(std::count(before.begin(), before.end(), 3), 0);
  const std::vector<long> after = List(Marks(RunChain({"--exclude-line", "0:3"})), "hiddenCurves");
  EXPECT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(std::count(after.begin(), after.end(), 3), 1);
  EXPECT_EQ(
      List(Marks(RunChain({"--exclude-line", "0:3", "--exclude-line", "0:3"})), "hiddenCurves"),
      before);

  // On the bound records a rectangle over every concentration excludes their curves.
  const std::string excluded = Marks(RunChain({"--hide-points", "9:-1,-1e9,1,1e9"}));
  EXPECT_GT(List(excluded, "excludedCurves").size(), 4u);
  EXPECT_EQ(MarkField(excluded, "labelledPoints"), 0);
}

TEST(BatchGraphActions, BadArgumentsAreRefused) {
  for (const std::string& bad :
       {std::string("--hide-points=2:1,2,3"), std::string("--hide-points=x:1,2,3,4"),
        std::string("--hide-points=13:1,2,3,4"), std::string("--exclude-line=0:999"),
        std::string("--exclude-line=12:0")}) {
    const size_t eq = bad.find('=');
    std::vector<std::string> args = {"--settings",      ExamplePath("example_run.settings"),
                                     bad.substr(0, eq), bad.substr(eq + 1),
                                     "--json",          ExamplePath("example_run.txt")};
    std::ostringstream out, err;
    EXPECT_NE(RunBatch(args, out, err), 0) << bad;
    EXPECT_NE(err.str().find(bad.substr(0, eq)), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace delvorin::testing
