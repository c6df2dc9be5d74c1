// The method file's frame: saved with the example run and read back through the loader,
// with the curves inside the file (as text or binary) or named beside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/settings_script.h"
#include "io/load_data_file.h"
#include "io/method_test_support.h"
#include "support/example_settings.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

class MethodFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { a.Reset(); }

  // The example run with zero, crop with averaging, align and reference on.
  void LoadExample(Analysis& into, RecordingHost& h) {
    ASSERT_TRUE(LoadChosenFile(into, ExamplePath("example_run.txt")));
    std::string error;
    ASSERT_TRUE(ApplySettings(into, ExampleSettings({"example_run.settings"}), error)) << error;
    ASSERT_TRUE(h.messages.empty()) << h.messages[0].text;
  }

  // The text part and binary block of the method file of the analysis, written to name.
  std::string Save(Analysis& from, const std::string& name) {
    std::string bytes = MethodFileText(from, "12:00:00  01/02/2026");
    if (from.Save.SaveAssociatedData && !from.Save.DataAsText)
      bytes += EmbeddedBinaryBlock(from.Store);
    return folder.Write(name, bytes);
  }

  ScratchFolder folder{"delvorin_method_frame"};
  RecordingHost host;
  Analysis a{host};
};

void ExpectSameCurves(const CurveStore& x, const CurveStore& y, bool sameCapacity) {
  const StageBuffer& p = x.Raw();
  const StageBuffer& q = y.Raw();
  ASSERT_EQ(p.CurveCount, q.CurveCount);
  // The text table's reader sizes the slot by its lines, the binary block by its own count.
  if (sameCapacity) {
    EXPECT_EQ(p.Capacity, q.Capacity);
  }
  EXPECT_EQ(p.PointCount, q.PointCount);
  EXPECT_EQ(x.Info().FlowCell, y.Info().FlowCell);
  EXPECT_EQ(x.Info().Injection, y.Info().Injection);
  for (int c = 0; c < p.CurveCount; ++c) {
    const auto n = static_cast<size_t>(p.PointCount[static_cast<size_t>(c)]);
    for (size_t j = 0; j < n; ++j) {
      // Bit for bit: the file keeps every digit.
      ASSERT_EQ(std::bit_cast<uint64_t>(p.X(c)[j]), std::bit_cast<uint64_t>(q.X(c)[j]));
      ASSERT_EQ(std::bit_cast<uint64_t>(p.Y(c)[j]), std::bit_cast<uint64_t>(q.Y(c)[j]));
      ASSERT_EQ(p.PointFlags(c)[j], q.PointFlags(c)[j]);
    }
  }
}

TEST_F(MethodFrameTest, CurvesInsideTheFileComeBackBitForBitAsTextAndAsBinary) {
  LoadExample(a, host);
  a.Store.Raw().PointFlags(3)[5] = 0x10003;  // a labelled point hidden on a graph
  a.Store.Raw().CurveFlags[2] |= CurveHidden;
  a.Store.Raw().CurveFlags[7] |= CurveHidden;
  a.Save.SaveAssociatedData = true;
  for (bool asText : {true, false}) {
    SCOPED_TRACE(asText ? "text" : "binary");
    a.Save.DataAsText = asText;
    const std::string path = Save(a, asText ? "text.dlv" : "binary.dlv");
    RecordingHost h;
    Analysis b(h);
    b.Reset();
    b.Load.LoadAssociatedData = true;
    ASSERT_TRUE(LoadChosenFile(b, path));
    EXPECT_TRUE(h.messages.empty()) << h.messages[0].text;
    EXPECT_TRUE(b.DataLoaded);
    ExpectSameCurves(a.Store, b.Store, !asText);
    EXPECT_TRUE(IsHidden(b.Store.Raw().CurveFlags[2]));
    EXPECT_TRUE(IsHidden(b.Store.Raw().CurveFlags[7]));
    EXPECT_FALSE(IsHidden(b.Store.Raw().CurveFlags[3]));
    // "Source:" names the data file only; the curves came from inside.
    EXPECT_EQ(b.DataFilePath, a.DataFilePath);
    b.Save = a.Save;
    EXPECT_EQ(WithoutSavingTime(MethodFileText(b, "x")), WithoutSavingTime(MethodFileText(a, "y")));
  }
}

// Zero, Crop with averaging, Align with one fixed injection start, and the reference: the
// method names the data file, and read back it gives the same file and the same curves.
TEST_F(MethodFrameTest, RunSettingsWithANamedDataFileComeBackWholeAndGiveTheSameCurves) {
  LoadExample(a, host);
  std::string error;
  ASSERT_TRUE(ApplySettings(
      a,
      ExampleSettings({}, {"StartZeroBox=-25", "StopZeroBox=", "ZeroCheck=1", "StartCropBox=-30",
                           "StopCropBox=150", "CropSecondsBox=2", "CropAverageCheck=1",
                           "CropCheck=1", "StartAlignBox=-10", "StopAlignBox=10", "AlignCheck=1",
                           "Ref1Button=1", "InjEndBox=90"}),
      error))
      << error;
  a.Store.Info().AutoAlign[4] = 0;
  a.Store.Info().InjectionTime[4] = 0.123456789;  // dragged: every digit counts
  a.RunPipeline(StageRaw);
  ASSERT_TRUE(a.Store.Slot(StageReference).Allocated());
  const std::string written = MethodFileText(a, "t");
  EXPECT_NE(written.find("Data file: " + ExamplePath("example_run.txt") + "\n"), std::string::npos);
  // The empty stop box is written as the end of the data's time range.
  EXPECT_NE(written.find("Zero: -25\t"), std::string::npos);
  EXPECT_NE(written.find("Average: 2\n"), std::string::npos);
  EXPECT_NE(written.find("Time zero: 005\t0.123456789\n"), std::string::npos);
  EXPECT_NE(written.find("Reference: 1\n"), std::string::npos);

  RecordingHost h;
  Analysis b(h);
  b.Reset();
  b.Load.LoadAssociatedData = true;
  ASSERT_TRUE(LoadChosenFile(b, folder.Write("run.dlv", written)));
  EXPECT_TRUE(h.messages.empty()) << h.messages[0].text;
  ASSERT_TRUE(b.DataLoaded);
  EXPECT_EQ(WithoutSavingTime(MethodFileText(b, "u")), WithoutSavingTime(written));
  EXPECT_TRUE(b.WindowSetByUser[StageCrop] && b.WindowSetByUser[StageAlign]);
  EXPECT_TRUE(b.Switch.Zero && b.Switch.Crop && b.Switch.Align && b.Switch.Reference);
  const StageBuffer& p = a.Store.Slot(StageReference);
  const StageBuffer& q = b.Store.Slot(StageReference);
  ASSERT_EQ(p.CurveCount, q.CurveCount);
  for (int c = 0; c < p.CurveCount; ++c) {
    ASSERT_EQ(p.PointCount[static_cast<size_t>(c)], q.PointCount[static_cast<size_t>(c)]);
    for (int j = 0; j < p.PointCount[static_cast<size_t>(c)]; ++j)
      ASSERT_EQ(p.Y(c)[static_cast<size_t>(j)], q.Y(c)[static_cast<size_t>(j)]) << c << " " << j;
  }
}

TEST_F(MethodFrameTest, WithoutLoadAssociatedDataOnlyThePagesAreSetUp) {
  LoadExample(a, host);
  a.Save.SaveAssociatedData = true;
  a.Save.DataAsText = true;
  const std::string path = Save(a, "m.dlv");
  RecordingHost h;
  Analysis b(h);
  b.Reset();
  ASSERT_TRUE(LoadChosenFile(b, ExamplePath("example_run.txt")));
  ASSERT_TRUE(LoadChosenFile(b, path));
  EXPECT_FALSE(b.DataLoaded);
  // The curves of the earlier analysis went with it.
  EXPECT_FALSE(b.Store.Raw().Allocated());
  EXPECT_EQ(b.Page.Data.StockConcBox.Text, "400n");
  EXPECT_EQ(b.Page.Data.SchemeGrid.Text(3, 2), "50n");
  EXPECT_TRUE(h.questions.empty());
}

TEST_F(MethodFrameTest, AMethodFileThatCannotBeReadLeavesTheAnalysisAsItWas) {
  LoadExample(a, host);
  a.Page.Zero.StartZeroBox.Text = "5";
  EXPECT_FALSE(ReadMethodFile(a, folder.Path("gone.dlv")));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Method file open failure");
  EXPECT_EQ(host.messages[0].caption, "File Load Error");
  host.messages.clear();
  EXPECT_FALSE(LoadChosenFile(a, folder.Path("gone.dlv")));
  EXPECT_TRUE(a.DataLoaded);
  EXPECT_EQ(a.Page.Zero.StartZeroBox.Text, "5");
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(3, 2), "50n");
  EXPECT_EQ(a.WindowCaption(), "Delvorin - example_run");
}

}  // namespace
}  // namespace delvorin::testing
