// The example run through the everyday chain as the run command opens it: zeroed, aligned,
// reference and blank subtracted, the samples keep only their binding.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/analysis.h"
#include "core/scheme.h"
#include "core/settings_script.h"
#include "io/load_data_file.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

std::vector<ControlSetting> SettingsOf(const std::string& name) {
  const std::string path = std::string(DELVORIN_SOURCE_DIR) + "/examples/" + name;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<ControlSetting> settings;
  std::string error;
  EXPECT_TRUE(ParseSettingsText(text.str(), name, settings, error)) << error;
  return settings;
}

TEST(ExampleChain, DoubleReferencedSamplesAreFlatBeforeTheInjectionAndBlanksZero) {
  RecordingHost host;
  Analysis a(host);
  a.Reset();
  ASSERT_TRUE(LoadChosenFile(a, std::string(DELVORIN_SOURCE_DIR) + "/examples/example_run.txt"));
  std::vector<ControlSetting> settings = SettingsOf("example_run.settings");
  for (const ControlSetting& s : SettingsOf("example_run_chain.settings")) settings.push_back(s);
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

}  // namespace
}  // namespace delvorin::testing
