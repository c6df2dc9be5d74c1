// The solvent window keeps its state through the method file: one that follows the data
// still follows them after a save and a read, one the user set stays as set.
#include <gtest/gtest.h>

#include <string>

#include "core/analysis.h"
#include "io/method_file.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

struct Window {
  std::string start, stop, end;
  bool byUser = false;
  bool operator==(const Window&) const = default;
};

Window SolventWindow(const Analysis& a) {
  const DmsoPage& p = a.Page.Dmso;
  return {p.StartDMSOBox.Text, p.StopDMSOBox.Text, p.InjEndBox.Text,
          a.WindowSetByUser[StageSolvent]};
}

class MethodSolventWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a.Reset();
    const auto flat = [](double t) { return 0.01 * t; };
    ASSERT_TRUE(LoadCurves(
        a, {SampledCurve(1, 1, -60.0, 2.0, 421, flat), SampledCurve(2, 1, -60.0, 2.0, 421, flat)}));
    a.RunPipeline(StageRaw);
    a.Save.SaveAssociatedData = true;
    a.Save.DataAsText = true;
  }

  // The window after the method is written and read back with its data, and the pipeline
  // has run.
  Window ReadBack() {
    const std::string bytes = MethodFileBytes(a, "t");
    RecordingHost otherHost;
    Analysis b(otherHost);
    b.Reset();
    b.Load.LoadAssociatedData = true;
    EXPECT_TRUE(ReadMethodBytes(b, bytes, "m.dlv"));
    b.RunPipeline(StageRaw);
    return SolventWindow(b);
  }

  RecordingHost host;
  Analysis a{host};
};

TEST_F(MethodSolventWindowTest, AWindowThatFollowsTheDataStillFollowsThem) {
  const Window automatic = SolventWindow(a);
  ASSERT_FALSE(automatic.byUser);
  ASSERT_FALSE(automatic.end.empty());
  EXPECT_NE(MethodFileText(a, "t").find("AutoWindow: DMSO\n"), std::string::npos);
  EXPECT_EQ(ReadBack(), automatic);
}

TEST_F(MethodSolventWindowTest, AWindowTheUserSetStaysAsSet) {
  a.Page.Dmso.InjEndBox.Text = "300";
  a.WindowSetByUser[StageSolvent] = true;
  a.RunPipeline(StageRaw);
  EXPECT_EQ(MethodFileText(a, "t").find("AutoWindow"), std::string::npos);
  const Window read = ReadBack();
  EXPECT_TRUE(read.byUser);
  EXPECT_EQ(read.end, "300");
  EXPECT_EQ(read.start, "100.00");
  EXPECT_EQ(read.stop, "200.00");
}

}  // namespace
}  // namespace delvorin::testing
