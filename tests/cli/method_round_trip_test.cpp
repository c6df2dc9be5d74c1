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

#include "cli/batch_host.h"
#include "cli/batch_kinetics.h"
#include "cli/batch_report.h"
#include "cli/report_records.h"
#include "core/analysis.h"
#include "core/settings_script.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "support/example_settings.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

constexpr const char* kSavedAt = "12:00:00  10/12/2026";

// An analysis with the batch command's host, as delvorin-batch holds it.
struct Session {
  std::ostringstream err;
  BatchHost host{err};
  Analysis a{host};
  Session() { a.Reset(); }
};

// The --json report as delvorin-batch --json writes it. The fits are not passed: the
// report then describes what the analysis holds, not the run of a fit in this session.
std::string Report(Session& s, const std::string& file) {
  BatchRunInfo run;
  run.file = file;
  run.loaded = true;
  run.kinetics = CollectKinetics(s.a, {});
  std::ostringstream out;
  WriteBatchReport(s.a, s.host, run, out);
  return out.str();
}

// What the save writes: the text, then the binary block when the curves go inside as one.
std::string MethodBytes(const Analysis& a) {
  std::string bytes = MethodFileText(a, kSavedAt);
  if (a.Save.SaveAssociatedData && !a.Save.DataAsText && a.DataLoaded)
    bytes += EmbeddedBinaryBlock(a.Store);
  return bytes;
}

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
    ASSERT_EQ(RunKineticFits(a, 0).size(), 3u);
    report_ = Report(*saved_, "example");
  }
  static void TearDownTestSuite() { saved_.reset(); }

  // Saves with the given options, loads the file into a fresh analysis with "Load
  // associated data", and checks the file written again and the report.
  void RoundTrip(bool associated, bool asText) {
    Analysis& a = saved_->a;
    a.Save.SaveAssociatedData = associated;
    a.Save.DataAsText = asText;
    const std::string bytes = MethodBytes(a);
    ScratchFolder folder("delvorin_method_round_trip");
    const std::string path = folder.Write("example_run.dlv", bytes);

    Session read;
    read.a.Load.LoadAssociatedData = true;
    ASSERT_TRUE(LoadChosenFile(read.a, path));
    EXPECT_TRUE(read.a.DataLoaded);
    EXPECT_TRUE(read.host.messages.empty()) << read.err.str();
    read.a.Save = a.Save;
    const std::string again = MethodBytes(read.a);
    EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
    const std::string report = Report(read, "example");
    EXPECT_TRUE(report == report_) << FirstDifference(report_, report);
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
  RoundTrip(true, false);
}

TEST_F(MethodRoundTrip, CurvesInsideAsTextTable) {
  RoundTrip(true, true);
}

TEST_F(MethodRoundTrip, DataFileNamed) {
  RoundTrip(false, false);
}

}  // namespace
}  // namespace delvorin::testing
