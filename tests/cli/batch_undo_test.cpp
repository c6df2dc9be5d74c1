// --undo and --redo press the tool buttons on the steps that the --set options recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

class BatchUndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = folder_.Write("ramp.txt", "0\t1\n1\t2\n2\t3\n3\t4\n4\t5\n5\t6\n");
  }
  // Runs with --json and the crop window set by the user, then the given actions.
  std::string Report(std::vector<std::string> actions) {
    std::vector<std::string> args = {"--json",        "--set", "StartCropBox=1", "--set",
                                     "StopCropBox=3", "--set", "CropCheck=1"};
    args.insert(args.end(), actions.begin(), actions.end());
    args.push_back(file_);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunBatch(args, out, err), 0) << err.str();
    return out.str();
  }
  // The whole number after "key": in text, from the first place of after on.
  static long Number(const std::string& text, const std::string& key, const std::string& after) {
    size_t at = text.find(after);
    if (at == std::string::npos) return -1;
    at = text.find("\"" + key + "\": ", at);
    if (at == std::string::npos) return -1;
    return std::stol(text.substr(at + key.size() + 4));
  }
  // The curves of the crop slot; a slot that is not there (crop off) has none.
  static long CroppedCurves(const std::string& report) {
    return std::max(0L, Number(report, "curves", "\"name\": \"StageCrop\""));
  }

  ScratchFolder folder_{"delvorin_batch_undo"};
  std::string file_;
};

TEST_F(BatchUndoTest, SettingsAreStepsThatUndoTakesBackAndRedoPutsAgain) {
  const std::string none = Report({});
  EXPECT_EQ(Number(none, "steps", "\"undo\""), 3);
  EXPECT_EQ(Number(none, "position", "\"undo\""), 3);
  EXPECT_EQ(CroppedCurves(none), 1);

  // The crop switch lives on the Crop page: the first press shows it, the second undoes.
  const std::string shown = Report({"--undo"});
  EXPECT_EQ(Number(shown, "position", "\"undo\""), 3);
  EXPECT_EQ(CroppedCurves(shown), 1);
  const std::string undone = Report({"--undo", "--undo"});
  EXPECT_EQ(Number(undone, "steps", "\"undo\""), 3);
  EXPECT_EQ(Number(undone, "position", "\"undo\""), 2);
  EXPECT_EQ(CroppedCurves(undone), 0);

  const std::string redone = Report({"--undo", "--undo", "--redo"});
  EXPECT_EQ(Number(redone, "position", "\"undo\""), 3);
  EXPECT_EQ(CroppedCurves(redone), 1);
  // Nothing left to redo: the extra press changes nothing.
  const std::string extra = Report({"--undo", "--undo", "--redo", "--redo"});
  EXPECT_EQ(Number(extra, "position", "\"undo\""), 3);
}

TEST_F(BatchUndoTest, ASettingAfterAnUndoDropsTheUndoneStep) {
  const std::string report = Report({"--undo", "--undo", "--set", "StopCropBox=4"});
  // The two boxes and the new box step; the undone switch is gone and stays off.
  EXPECT_EQ(Number(report, "steps", "\"undo\""), 3);
  EXPECT_EQ(Number(report, "position", "\"undo\""), 3);
  EXPECT_EQ(CroppedCurves(report), 0);
  const std::string redo = Report({"--undo", "--undo", "--set", "StopCropBox=4", "--redo"});
  EXPECT_EQ(CroppedCurves(redo), 0);
}

}  // namespace
}  // namespace delvorin::testing
