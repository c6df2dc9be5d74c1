// The example run's time windows through delvorin-batch: ticking Crop forces the Align,
// Dmso and Bound windows inside the cropped data, and unticking it gives back the windows,
// the bound responses and the dissociation constants the run had before.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/example_batch.h"
#include "cli/report_records.h"

namespace delvorin::testing {
namespace {

std::string RunWindowsExample(const std::vector<std::string>& extra) {
  return RunExampleBatch(
      {"example_run.settings", "example_run_chain.settings", "example_run_affinity.settings"},
      extra);
}

const Record* Page(const std::vector<Record>& windows, const std::string& page) {
  for (const Record& r : windows)
    if (r.at("page") == page) return &r;
  return nullptr;
}

TEST(BatchWindows, InjectionTimesFollowTheFlowCellsInSeries) {
  // The injection reaches each flow cell 0.25 s after the one before it, inside the 1 s
  // between two samples: the aligned starts step by that much. The blanks' small steps are
  // left out; they sink into the noise.
  const std::vector<Record> curves = ArrayRecords(RunWindowsExample({}), "curves");
  ASSERT_EQ(curves.size(), 96u);
  double sum = 0, sum2 = 0;
  int n = 0;
  for (size_t c = 0; c < curves.size(); ++c) {
    if (curves[c].at("flowCell") == "1" || Num(curves[c], "concentration") == 0) continue;
    EXPECT_EQ(curves[c].at("autoAlign"), "true");
    const double step = Num(curves[c], "injectionTime") - Num(curves[c - 1], "injectionTime");
    sum += step;
    sum2 += step * step;
    ++n;
  }
  ASSERT_GT(n, 40);
  const double mean = sum / n;
  EXPECT_NEAR(mean, 0.25, 0.02);
  EXPECT_LT(std::sqrt((sum2 - n * mean * mean) / (n - 1)), 0.08);
}

TEST(BatchWindows, CropOnAndOffGivesBackTheSameWindowsAndKd) {
  // The crop window keeps 45 s to 120 s of the run (the default window starts before the
  // injection and keeps all the rest).
  const std::vector<std::string> crop = {"--set", "StartCropBox=45", "--set", "StopCropBox=120"};
  auto with = [&crop](std::vector<std::string> extra) {
    extra.insert(extra.begin(), crop.begin(), crop.end());
    return RunWindowsExample(extra);
  };
  const std::string before = with({});
  const std::string cropped = with({"--run", "--set", "CropCheck=1"});
  const std::string after =
      with({"--run", "--set", "CropCheck=1", "--run", "--set", "CropCheck=0"});

  const std::vector<Record> windows = ArrayRecords(before, "windows");
  ASSERT_EQ(windows.size(), 7u);  // Zero, Crop, Align, Ref, Dmso, Bound, Kinetics
  EXPECT_EQ(Page(windows, "Zero")->at("start"), "-25");
  EXPECT_EQ(Page(windows, "Align")->at("start"), "-10");
  EXPECT_EQ(Page(windows, "Dmso")->at("injEnd"), "90");
  EXPECT_EQ(Page(windows, "Bound")->at("start"), "70");
  EXPECT_EQ(Page(windows, "Bound")->at("forced"), "false");

  // Cropped, the boxes show the windows the stages use, and the user's values beside them.
  const std::vector<Record> forced = ArrayRecords(cropped, "windows");
  const Record& align = *Page(forced, "Align");
  EXPECT_EQ(align.at("forced"), "true");
  EXPECT_DOUBLE_EQ(std::stod(align.at("start")), 50.0);
  EXPECT_DOUBLE_EQ(std::stod(align.at("stop")), 55.0);
  EXPECT_EQ(align.at("userStart"), "-10");
  EXPECT_EQ(align.at("userStop"), "10");
  EXPECT_EQ(Page(forced, "Dmso")->at("userInjEnd"), "90");
  EXPECT_EQ(Page(forced, "Bound")->at("userStop"), "88");
  EXPECT_EQ(Page(forced, "Bound")->at("note"), "Window moved inside the data (set: 70 to 88)");

  EXPECT_EQ(ArrayRecords(after, "windows"), windows);
  EXPECT_EQ(ArrayRecords(after, "bound"), ArrayRecords(before, "bound"));
  const std::vector<Record> fits = ArrayRecords(before, "affinity");
  const std::vector<Record> refits = ArrayRecords(after, "affinity");
  ASSERT_EQ(fits.size(), 3u);
  ASSERT_EQ(refits.size(), fits.size());
  // Flow cell 2: KD 73.8 nM with the sd of its injections' scatter, 5.5 nM (batch_affinity_test
  // checks it against the bound responses), to one digit.
  EXPECT_EQ(fits[0].at("kd1Text"), "74(6)nM");
  for (size_t i = 0; i < fits.size(); ++i) {
    EXPECT_EQ(refits[i].at("kd1Text"), fits[i].at("kd1Text"));
    // The fit starts from the previous run's values: the same minimum, to its tolerance.
    EXPECT_NEAR(Num(refits[i], "kd1"), Num(fits[i], "kd1"), 1e-4 * Num(fits[i], "kd1"));
  }
}

}  // namespace
}  // namespace delvorin::testing
