// The method file end to end on the example run with every stage on, the affinity fit and
// a kinetic fit done: saved with the curves inside (binary block or text table) or with the
// data file named, read back as the Load button reads it with "Load associated data", then
// written again. The file must come back byte for byte and the batch report (curves, stage
// results, affinity and kinetic results) must be the one of the analysis that was saved.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/method_session.h"
#include "cli/report_records.h"
#include "core/analysis.h"
#include "core/settings_script.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "io/method_test_support.h"
#include "support/example_settings.h"
#include "support/saved_at.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// The example run with every stage switched on: the chain of the example's settings with
// cropping and scaling added (by 1000 and by a weight of 1000, so the responses keep their
// size), the affinity fit of three flow cells and the global 1:1 kinetic fit of each.
class MethodRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    saved_ = std::make_unique<Session>();
    Analysis& a = saved_->a;
    ASSERT_TRUE(LoadChosenFile(a, ExamplePath("example_run.txt")));
    const std::vector<ControlSetting> settings =
        ExampleSettings({"example_run.settings", "example_run_chain.settings",
                         "example_run_affinity.settings", "example_run_kinetics.settings"},
                        {"StartCropBox=-20", "StopCropBox=260", "CropCheck=1", "ScaleBox=1000",
                         "ScaleCheck=1", "DivideMWCheck=1", "CompoundGrid[B1]=1000"});
    std::string error;
    ASSERT_TRUE(ApplySettings(a, settings, error)) << error;
    // Whatever ran before, the same data and settings give the same numbers: one more run
    // of the pipeline writes the very same file.
    const std::string before = MethodFileText(a, kSavedAt);
    a.RunPipeline(StageRaw);
    ASSERT_EQ(MethodFileText(a, kSavedAt), before);
    ASSERT_EQ(RunKineticFits(a, 0).size(), 3u);
    for (int k = StageZero; k <= StageKinetics; ++k)
      ASSERT_TRUE(a.Store.Slot(k).Allocated()) << "stage " << k << " is off or failed";
    report_ = Report(*saved_, "example");
    // The comparisons below are only worth something with the results in the report.
    const std::vector<Record> kinetics = ArrayRecords(report_, "kinetics");
    ASSERT_EQ(kinetics.size(), 3u);
    for (const Record& cell : kinetics) EXPECT_EQ(cell.at("fitDone"), "true");
    const std::vector<Record> rows = ArrayRecords(report_, "kineticsRows");
    ASSERT_EQ(rows.size(), 3u);
    for (const Record& row : rows) EXPECT_GT(Num(row, "kaSd"), 0) << "no fitted ka";
    ASSERT_EQ(ArrayRecords(report_, "affinity").size(), 3u);
    ASSERT_FALSE(ArrayRecords(report_, "bound").empty());
  }
  static void TearDownTestSuite() { saved_.reset(); }

  // Saves with the given options as the Save method button does, loads the file into a
  // fresh analysis as the Load button does with "Load associated data", saves that one
  // again and compares.
  void RoundTrip(bool associated, bool asText, std::string_view dataPart) {
    Analysis& a = saved_->a;
    a.Save.SaveAssociatedData = associated;
    a.Save.DataAsText = asText;
    ScratchFolder folder("delvorin_method_round_trip");
    const std::string path = folder.Path("example_run.dlv");
    ASSERT_TRUE(SaveMethodFile(a, path));
    const std::string bytes = FileBytes(path);
    EXPECT_NE(bytes.find(dataPart), std::string::npos) << dataPart;

    Session read;
    read.a.Load.LoadAssociatedData = true;
    ASSERT_TRUE(LoadChosenFile(read.a, path));
    EXPECT_TRUE(read.a.DataLoaded);
    EXPECT_TRUE(read.host.messages.empty()) << read.err.str();
    read.a.Save = a.Save;
    const std::string pathAgain = folder.Path("again.dlv");
    ASSERT_TRUE(SaveMethodFile(read.a, pathAgain));
    const std::string want = WithoutSavingTime(bytes);
    const std::string again = WithoutSavingTime(FileBytes(pathAgain));
    EXPECT_TRUE(again == want) << FirstDifference(want, again);

    // The affinity fit runs again on reading, from the same start: the same numbers to the
    // bit, as are the kinetic fits' that the file keeps.
    EXPECT_EQ(ReportDifferences(report_, Report(read, "example"), 0, associated && asText), "");
    ExpectSameStageData(a, read.a, 0);
  }

  // The line where two texts part, for the failure message.
  static std::string FirstDifference(const std::string& want, const std::string& got) {
    std::istringstream w(want), g(got);
    std::string wl, gl;
    for (int line = 1;; ++line) {
      const bool more = static_cast<bool>(std::getline(w, wl));
      const bool gmore = static_cast<bool>(std::getline(g, gl));
      if (!more && !gmore) return "equal";
      if (wl != gl || more != gmore)
        return "line " + std::to_string(line) + ":\n  want " + wl.substr(0, 300) + "\n  got  " +
               gl.substr(0, 300);
    }
  }

  static std::unique_ptr<Session> saved_;
  static std::string report_;
};

std::unique_ptr<Session> MethodRoundTrip::saved_;
std::string MethodRoundTrip::report_;

TEST_F(MethodRoundTrip, CurvesInsideAsBinaryBlock) {
  RoundTrip(true, false, "\nInput bin 1:\n\x1a");
}

TEST_F(MethodRoundTrip, CurvesInsideAsTextTable) {
  RoundTrip(true, true, "\nInput data:\n");
}

TEST_F(MethodRoundTrip, DataFileNamed) {
  RoundTrip(false, false, "\nData file: ");
}

}  // namespace
}  // namespace delvorin::testing
