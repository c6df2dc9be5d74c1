// The example run through the everyday chain as the run command opens it: zeroed, aligned,
// reference and blank subtracted, the samples keep only their binding.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "core/analysis.h"
#include "core/scheme.h"
#include "core/settings_script.h"
#include "io/load_data_file.h"
#include "support/example_settings.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

TEST(ExampleChain, DoubleReferencedSamplesAreFlatBeforeTheInjectionAndBlanksZero) {
  RecordingHost host;
  Analysis a(host);
  a.Reset();
  ASSERT_TRUE(LoadChosenFile(a, ExamplePath("example_run.txt")));
  const std::vector<ControlSetting> settings =
      ExampleSettings({"example_run.settings", "example_run_chain.settings"});
  std::string error;
  ASSERT_TRUE(ApplySettings(a, settings, error)) << error;
  ASSERT_TRUE(host.messages.empty()) << host.messages[0].text;

  const StageBuffer& blanked = a.Store.Slot(StageBlank);
  // Flow cells 2 to 4 of the 7 + 1 sample and 8 blank injections (the solvent standards
  // and the reference flow cell have left the pipeline).
  ASSERT_EQ(blanked.CurveCount, 3 * (8 + 8));
  int samples = 0;
  for (int c = 0; c < blanked.CurveCount; ++c) {
    const int raw = blanked.RawCurve[static_cast<size_t>(c)];
    const double concentration = a.Store.Info().Concentration[static_cast<size_t>(raw)];
    const auto x = blanked.X(c);
    const auto y = blanked.Y(c);
    double worst = 0;
    for (int j = 0; j < blanked.PointCount[static_cast<size_t>(c)]; ++j) {
      const auto jj = static_cast<size_t>(j);
      if (concentration == 0 || x[jj] < -2) worst = std::max(worst, std::abs(y[jj]));
    }
    if (concentration == 0) {
      EXPECT_EQ(worst, 0.0) << "blank curve " << raw;  // its own nearest blank
    } else {
      ++samples;
      // Noise of two curves' differences (sd 0.12 RU each, four curves): well inside 1 RU.
      EXPECT_LT(worst, 1.0) << "sample curve " << raw;
    }
  }
  EXPECT_EQ(samples, 3 * 8);
}

// Another run loaded over the example without "Clear method" keeps the example's settings,
// among them a reference flow cell that the new run cannot serve (a table without flow
// cells is one flow cell). The reference stage says so and goes off; no later stage reads a
// half-written slot, and the user's bound window stays where it was set.
TEST(ExampleChain, ARunLoadedOverTheExampleLeavesNoHalfWrittenSlot) {
  const std::string t200 = std::string(DELVORIN_SOURCE_DIR) +
                           "/../shared/data/real/duke-titrationanalysis/t200/"
                           "Example T200 Chip 1 Channel 2.txt";
  if (!std::ifstream(t200)) GTEST_SKIP() << "the T200 export is not beside the repository";
  RecordingHost host;
  Analysis a(host);
  a.Reset();
  ASSERT_TRUE(LoadChosenFile(a, ExamplePath("example_run.txt")));
  const std::vector<ControlSetting> settings = ExampleSettings(
      {"example_run.settings", "example_run_chain.settings", "example_run_affinity.settings"});
  std::string error;
  ASSERT_TRUE(ApplySettings(a, settings, error)) << error;
  ASSERT_TRUE(host.messages.empty()) << host.messages[0].text;

  a.Load.ClearMethod = false;
  ASSERT_TRUE(LoadChosenFile(a, t200));
  ASSERT_EQ(a.Store.RawCurveCount(), 8);
  EXPECT_FALSE(a.Switch.Reference);
  EXPECT_FALSE(a.Store.Slot(StageReference).Allocated());
  // Every curve of every slot up to the blank stage came from this run and has points.
  for (int k = StageCut; k <= StageScale; ++k) {
    const StageBuffer& slot = a.Store.Slot(k);
    for (int c = 0; c < slot.CurveCount; ++c)
      EXPECT_GT(slot.PointCount[static_cast<size_t>(c)], 0) << "slot " << k << " curve " << c;
  }
  EXPECT_EQ(a.Page.Bound.StartBoundBox.Text, "70");
  EXPECT_EQ(a.Page.Bound.StopBoundBox.Text, "88");
}

}  // namespace
}  // namespace delvorin::testing
