// --press closes the reorder, chop and hide dialogs with OK after --set gave their controls.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Titled pairs of three injections on flow cells 1 and 2, from -10 s to 90 s every 10 s.
std::string RunText() {
  // Header loops put injection outside flow cell, so the six titled pairs run inj 1 fc 1, inj 1 fc
  // 2, inj 2 fc 1 and so on; that order is what the flowCell list 1,2,1,2,1,2 expects.
  std::string text;
  for (int i = 1; i <= 3; ++i)
    for (int fc = 1; fc <= 2; ++fc) {
      const std::string title = "081208a Fc=" + std::to_string(fc) + " - " + std::to_string(i);
      text += (text.empty() ? "" : "\t") + title + "_X\t" + title + "_Y";
    }
  text += "\n";
  // Eleven rows from -10 s to 90 s; every curve has response 1 throughout, so the chop test's 11
  // points come from here.
  for (int t = -10; t <= 90; t += 10) {
    std::string line;
    for (int c = 0; c < 6; ++c) line += (c ? "\t" : "") + std::to_string(t) + "\t" + "1";
    text += line + "\n";
  }
  return text;
}

class BatchDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { file_ = folder_.Write("run.txt", RunText()); }
  // Clears both streams before each run because a test may call Batch several times and must read
  // only that run's report and errors; --json and the data file always come last.
  int Batch(std::vector<std::string> args) {
    args.push_back("--json");
    args.push_back(file_);
    out_.str("");
    err_.str("");
    return RunBatch(args, out_, err_);
  }
  // Every value of "key": in the report's list of loaded curves, in order.
  std::vector<std::string> CurveValues(const std::string& key) const {
    const std::string report = out_.str();
    std::vector<std::string> values;
    // Searches only between the "curves" list and its first ']', so the curve records must hold no
    // ']' of their own.
    size_t at = report.find("\"curves\": [");
    const size_t end = report.find(']', at);
    while ((at = report.find("\"" + key + "\": ", at)) < end) {
      // Skips the key's two quotes, the colon and the space: for "injection" that is 9 + 4 = 13
      // characters past the opening quote.
      at += key.size() + 4;
      values.push_back(report.substr(at, report.find_first_of(",\n}", at) - at));
    }
    return values;
  }
  // Gives -1 when no slot has that name, else the first "curves" count after the name.
  long SlotCurves(const std::string& name) const {
    const std::string report = out_.str();
    size_t at = report.find("\"name\": \"" + name + "\"");
    if (at == std::string::npos) return -1;
    at = report.find("\"curves\": ", at);
    // Ten is the length of the "curves" key with its quotes, colon and space.
    return std::stol(report.substr(at + 10));
  }

  ScratchFolder folder_{"delvorin_batch_dialogs"};
  std::string file_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(BatchDialogsTest, ReorderSwapsInjectionsByTheTablesNewColumns) {
  ASSERT_EQ(Batch({"--set", "ReorderGrid[C1]=3", "--set", "ReorderGrid[C5]=1", "--press",
                   "ReorderDialog"}),
            0)
      << err_.str();
  // Curves 1 and 5 (injections 1 and 3 on flow cell 1) trade numbers, turning 1,1,2,2,3,3 into
  // 3,1,2,2,1,3; flow cells stay as they were.
  EXPECT_EQ(CurveValues("injection"), (std::vector<std::string>{"3", "1", "2", "2", "1", "3"}));
  EXPECT_EQ(CurveValues("flowCell"), (std::vector<std::string>{"1", "2", "1", "2", "1", "2"}));
}

TEST_F(BatchDialogsTest, ARefusedReorderPrintsItsMessageAndEndsTheRun) {
  // Giving curve 1 the number 2 clashes with curve 3 (injection 2, flow cell 1), and the run ends
  // with exit code 2.
  EXPECT_EQ(Batch({"--set", "ReorderGrid[C1]=2", "--press", "ReorderDialog"}), 2);
  EXPECT_NE(err_.str().find("Reorder error: Duplicate entries for curves 1, 3"), std::string::npos)
      << err_.str();
  EXPECT_EQ(Batch({"--set", "ReorderGrid[D2]=7", "--press", "ReorderDialog"}), 2);
  EXPECT_NE(err_.str().find("Invalid fc num for curve 2"), std::string::npos) << err_.str();
  // The old numbers cannot be typed over.
  EXPECT_EQ(Batch({"--set", "ReorderGrid[A1]=3"}), 2);
  EXPECT_EQ(Batch({"--press", "LoadDialog"}), 2);
}

TEST_F(BatchDialogsTest, ChopCutsTheChosenInjectionOfBothFlowCells) {
  // Injection 2 is cut at 20 s into two pieces per flow cell, and the injections after it move up
  // by one.
  ASSERT_EQ(Batch({"--set", "ChopSelection=A2", "--set", "ChopCuts=20", "--press", "ChopDialog"}),
            0)
      << err_.str();
  EXPECT_EQ(CurveValues("injection"),
            (std::vector<std::string>{"1", "1", "2", "3", "2", "3", "4", "4"}));
  EXPECT_EQ(CurveValues("points"),
            (std::vector<std::string>{"11", "11", "4", "7", "4", "7", "11", "11"}));
  EXPECT_EQ(CurveValues("firstTime")[3], "10");
  // Without a cut nothing is chopped and the run says why.
  EXPECT_EQ(Batch({"--set", "ChopSelection=A2", "--press", "ChopDialog"}), 2);
  EXPECT_NE(err_.str().find("ChopCuts"), std::string::npos) << err_.str();
}

TEST_F(BatchDialogsTest, HideAFlowCellThroughTheList) {
  // With the list by group, item 1 is flow cell 2, so every second curve is hidden and StageCut
  // keeps 3 of the 6.
  ASSERT_EQ(Batch({"--set", "ListByGroup=1", "--set", "HideListBox[1]=0", "--press", "HideDialog"}),
            0)
      << err_.str();
  EXPECT_EQ(CurveValues("hidden"),
            (std::vector<std::string>{"false", "true", "false", "true", "false", "true"}));
  EXPECT_EQ(SlotCurves("StageCut"), 3);
  // Shown again by its label in a later group of settings.
  ASSERT_EQ(Batch({"--set", "ListByGroup=1", "--set", "HideListBox[1]=0", "--press", "HideDialog",
                   "--set", "HideListBox[Flow cell 2]=1", "--press", "HideDialog"}),
            0)
      << err_.str();
  EXPECT_EQ(SlotCurves("StageCut"), 6);
}

}  // namespace
}  // namespace delvorin::testing
