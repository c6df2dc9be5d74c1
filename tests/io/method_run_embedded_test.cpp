// The curves inside a method file: the binary block's byte layout, and every way a copy can
// be damaged. A damaged copy loads no curves, says so once, and the settings are still read.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "core/analysis.h"
#include "core/flags.h"
#include "io/load_data_file.h"
#include "io/method_test_support.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

void I32(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xff);
}

void F64(std::string& out, double v) {
  const auto u = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) out += static_cast<char>((u >> (8 * i)) & 0xff);
}

// One curve of k points (times 0, 1, .., responses 10 + j, flags j).
std::string Curve(int32_t k, int32_t flowCell, int32_t injection) {
  std::string out;
  I32(out, k);
  I32(out, flowCell);
  I32(out, injection);
  for (int j = 0; j < k; ++j) F64(out, j);
  for (int j = 0; j < k; ++j) F64(out, 10 + j);
  for (int j = 0; j < k; ++j) I32(out, j);
  return out;
}

std::string Block(int32_t count, int32_t capacity, const std::string& curves) {
  std::string out = "\x1a";
  I32(out, count);
  I32(out, capacity);
  return out + curves;
}

const char* kSettings =
    "Delvorin 2.00 Method File\n12:00:00  01/02/2026\n\nZero: 1\t2\n\nHide: 1\n0\n\n";

class MethodEmbeddedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a.Reset();
    a.Load.LoadAssociatedData = true;
  }
  // Loads the method after a run was loaded, so that a failure must also drop those curves.
  bool LoadOverRun(const std::string& content) {
    const std::string run =
        folder.Write("run.txt", "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n");
    EXPECT_TRUE(LoadChosenFile(a, run));
    host.messages.clear();
    return LoadChosenFile(a, folder.Write("m.dlv", content));
  }
  ScratchFolder folder{"delvorin_method_embedded"};
  RecordingHost host;
  Analysis a{host};
};

TEST_F(MethodEmbeddedTest, TheBinaryBlockIsLittleEndianFieldByField) {
  ASSERT_TRUE(LoadOverRun(kSettings + std::string("Input bin 1:\n") +
                          Block(2, 4, Curve(3, 2, 5) + Curve(4, 1, 9))));
  EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
  ASSERT_TRUE(a.DataLoaded);
  const StageBuffer& raw = a.Store.Raw();
  ASSERT_EQ(raw.CurveCount, 2);
  EXPECT_EQ(raw.Capacity, 4);
  EXPECT_EQ(raw.PointCount, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(a.Store.Info().FlowCell, (std::vector<int>{2, 1}));
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{5, 9}));
  EXPECT_EQ(raw.X(1)[3], 3.0);
  EXPECT_EQ(raw.Y(1)[3], 13.0);
  EXPECT_EQ(raw.PointFlags(1)[2], 2);
  EXPECT_TRUE(a.Switch.Zero);
  EXPECT_TRUE(IsHidden(raw.CurveFlags[0]));
  // Progress after each curve: 10 * c / count.
  EXPECT_NE(std::find(host.progress.begin(), host.progress.end(), 5), host.progress.end());
  // And the writer gives back the same bytes.
  EXPECT_EQ(EmbeddedBinaryBlock(a.Store), Block(2, 4, Curve(3, 2, 5) + Curve(4, 1, 9)));
}

TEST_F(MethodEmbeddedTest, DamagedBinaryBlocksLoadNoCurves) {
  const std::string good = Curve(3, 1, 1);
  struct Case {
    const char* what;
    std::string block;
    const char* message;
  };
  const Case cases[] = {
      {"no curves", Block(0, 4, good), "Poorly formated file"},
      {"negative count", Block(-2, 4, good), "Poorly formated file"},
      {"capacity below 2", Block(1, 1, good), "Poorly formated file"},
      {"count and capacity cut off", std::string("\x1a\x01\x00", 3), nullptr},
      {"more curves than bytes", Block(1000000, 4, good), nullptr},
      {"a curve longer than the capacity", Block(1, 2, good), nullptr},
      {"a negative point count", Block(1, 4, Curve(-1, 1, 1)), nullptr},
      {"points past the end of the file", Block(1, 4, good.substr(0, good.size() - 1)), nullptr},
      {"a second curve missing", Block(2, 4, good), nullptr},
      {"a capacity far beyond the curves", Block(1, 1 << 24, good), "Poorly formated file"},
      {"no end-of-text mark", std::string(), nullptr},
      // The injection tables would need a cell for every injection up to this one.
      {"an injection beyond any run", Block(1, 4, Curve(3, 1, 2000000000)), "Poorly formated file"},
      {"a flow cell beyond four", Block(1, 4, Curve(3, 9, 1)), "Poorly formated file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The load asked for the method's data and brought none: a failed load.
    EXPECT_FALSE(LoadOverRun(kSettings + std::string("Input bin 1:\n") + c.block));
    EXPECT_FALSE(a.DataLoaded);
    EXPECT_FALSE(a.Store.Raw().Allocated());
    EXPECT_TRUE(a.Switch.Zero);  // the settings are read as those of a method without data
    if (c.block.empty()) continue;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Load Error");
    if (c.message) {
      EXPECT_EQ(host.messages[0].text, c.message);
    }
  }
}

TEST_F(MethodEmbeddedTest, ADamagedTextTableLoadsNoCurves) {
  const std::string title = "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n";
  const std::string cases[] = {
      "Input data:\n",                                                       // the table is missing
      "Input data:\n" + title + "0\t1\n1\t" + std::string(100, '7') + "\n",  // a cell too long
      "Input data:\n" + title.substr(0, 12),  // the title line cut off
  };
  for (const std::string& table : cases) {
    SCOPED_TRACE(table.substr(0, 40));
    SetUp();
    EXPECT_FALSE(LoadOverRun(kSettings + table));
    EXPECT_FALSE(a.DataLoaded);
    EXPECT_FALSE(a.Store.Raw().Allocated());
    EXPECT_TRUE(a.Switch.Zero);
    EXPECT_EQ(host.messages.size(), 1u);
  }
}

TEST_F(MethodEmbeddedTest, ATextTableKeepsTheInjectionsItsTitlesName) {
  const std::string table =
      "Input data:\n260102a Fc=2 - 7_X\t260102a Fc=2 - 7_Y\t260102a Fc=1 - 3_X\t260102a Fc=1 - "
      "3_Y\n0\t1\t0\t5:12\n1\t2\t\t\n\n";
  ASSERT_TRUE(LoadOverRun(kSettings + table));
  ASSERT_TRUE(a.DataLoaded);
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{7, 3}));
  EXPECT_EQ(a.Store.Info().FlowCell, (std::vector<int>{2, 1}));
  EXPECT_EQ(a.Store.Raw().PointCount, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(a.Store.Raw().PointFlags(1)[0], 12);
}

TEST_F(MethodEmbeddedTest, ATextTableCutShortLoadsNoCurves) {
  // The table holds its sizes: the title gives the columns, every line holds them, and an
  // empty line closes it. A copy cut short anywhere inside fails one of them.
  const std::string title =
      "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\t081208a Fc=2 - 2_X\t081208a Fc=2 - 2_Y\n";
  std::string table = "Input data:\n" + title;
  for (int j = 0; j < 300; ++j) {
    const std::string t = std::to_string(j);
    table += t + "\t1." + t + "\t" + t + "\t2." + t + "\n";
  }
  table += "\n";
  const std::string whole = kSettings + table;
  const size_t firstData = whole.find(title) + title.size();
  for (const size_t cut : {whole.size() - 1, whole.size() - 2, whole.size() - 9, firstData + 40}) {
    SCOPED_TRACE(cut);
    SetUp();
    EXPECT_FALSE(LoadOverRun(whole.substr(0, cut)));
    EXPECT_FALSE(a.DataLoaded);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "The embedded data end early");
    EXPECT_TRUE(a.Switch.Zero);
  }
  // A line that lost a cell (two lines run together) does not match its title.
  SetUp();
  std::string joined = whole;
  joined.erase(joined.find("\n7\t1.7\t"), 1);
  EXPECT_FALSE(LoadOverRun(joined));
  EXPECT_EQ(host.messages.at(0).text,
            "A line of the embedded data does not hold the columns of its title line");
  SetUp();
  ASSERT_TRUE(LoadOverRun(whole));
  EXPECT_EQ(a.Store.Raw().PointCount, (std::vector<int32_t>{300, 300}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(MethodEmbeddedTest, TextDataCellsThatAreNotNumbersAreLeftOutAndTold) {
  const std::string table =
      "Input data:\n260102a Fc=2 - 7_X\t260102a Fc=2 - 7_Y\t260102a Fc=1 - 3_X\t260102a Fc=1 - "
      "3_Y\n0\t1\t0\tNaN\n1\t2\t1\t5\n2\t3\t2\t0x10:4\n\n";
  ASSERT_TRUE(LoadOverRun(kSettings + table));
  EXPECT_EQ(a.Store.Raw().PointCount, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(a.Store.Raw().Y(1)[0], 5.0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].caption, "Load Data");
  EXPECT_NE(host.messages[0].text.find("curve 2: 2 points"), std::string::npos);
}

// Every prefix of a saved method file reads without fault; one cut inside the binary block
// loads no curves, one after it loads them all.
TEST_F(MethodEmbeddedTest, EveryPrefixOfASavedMethodReads) {
  const std::string run = folder.Write(
      "run.txt",
      "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\t081208a Fc=2 - 2_X\t081208a Fc=2 - 2_Y\n"
      "0\t1\t0\t3\n1\t2\t1\t4\n2\t3\t2\t5\n");
  ASSERT_TRUE(LoadChosenFile(a, run));
  ReadSettingLines(a, "Rows: 2\nCols: 1\nGrid:\n 1n\n(2n)\nZero: 0\t1\nAlign: 0\t2\n", 200, true);
  a.Switch.Align = true;
  a.Store.Info().AutoAlign[1] = 0;
  a.Store.Raw().CurveFlags[1] |= CurveHidden;
  a.Save.SaveAssociatedData = true;
  const std::string text = MethodFileText(a, "t");
  const std::string bytes = text + EmbeddedBinaryBlock(a.Store);
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    QuietHost quiet;
    Analysis b(quiet);
    b.Reset();
    b.Load.LoadAssociatedData = true;
    ASSERT_TRUE(ReadMethodBytes(b, std::string_view(bytes).substr(0, cut), "m.dlv"));
    if (cut > text.size() && cut < bytes.size()) {
      ASSERT_FALSE(b.DataLoaded) << cut;
    }
    if (cut == bytes.size()) {
      EXPECT_TRUE(b.DataLoaded);
      EXPECT_TRUE(IsHidden(b.Store.Raw().CurveFlags[1]));
    }
  }
}

}  // namespace
}  // namespace delvorin::testing
