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

}  // namespace
}  // namespace delvorin::testing
