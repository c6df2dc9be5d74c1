// The readers on public instrument exports that nobody here wrote. The files stay where
// they are kept; a machine without them skips these tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "io/reader_fixture.h"
#include "io/text_file.h"
#include "io/text_readers.h"

namespace delvorin::testing {
namespace {

const std::string kRealData = "/work/shared/data/real/";

std::string RealFile(const std::string& relative) {
  return kRealData + relative;
}

#define REQUIRE_REAL(path) \
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "not here: " << (path)

using RealExports = ReaderTest;

TEST_F(RealExports, T200HeadedPairsWithLatin1TitlesAndUnevenCurves) {
  const std::string path =
      RealFile("duke-titrationanalysis/t200/Example T200 Chip 1 Channel 2.txt");
  REQUIRE_REAL(path);
  ASSERT_TRUE(ReadHeadedPairs(path, context));
  const StageBuffer& raw = store.Raw();
  ASSERT_EQ(raw.CurveCount, 8);
  EXPECT_EQ(raw.Capacity, 8405);
  EXPECT_EQ(raw.PointCount, (std::vector<int32_t>{8403, 8402, 8403, 8224, 8395, 8404, 8395, 8402}));
  EXPECT_EQ(Points(0).front(), std::make_pair(-60.06, 0.213257));
  EXPECT_EQ(Points(0).back(), std::make_pair(780.14, 0.289825));
  EXPECT_EQ(Points(1).front(), std::make_pair(-59.96, 0.201508));
  EXPECT_EQ(Points(7).back(), std::make_pair(780.14, 84.4633));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(RealExports, T200MeasuredAndFittedColumns) {
  const std::string path = RealFile("shubhamdutta-biacore-t200-txt/Rhesus-CD16_SD.txt");
  REQUIRE_REAL(path);
  ASSERT_TRUE(ReadHeadedPairs(path, context));
  const StageBuffer& raw = store.Raw();
  ASSERT_EQ(raw.CurveCount, 12);  // measured and fitted curve of six cycles
  EXPECT_EQ(raw.Capacity, 4804);
  EXPECT_EQ(Count(0), 4802);
  EXPECT_EQ(Count(2), 4803);
  EXPECT_EQ(Points(0).front(), std::make_pair(-59.96, -0.026001));
  EXPECT_EQ(Points(0).back(), std::make_pair(420.14, 0.345093));
  EXPECT_EQ(Points(11).back(), std::make_pair(420.14, 1.65938e-6));
}

TEST_F(RealExports, InsightExportWithByteOrderMarkAndTrailingSeparators) {
  // Its first line holds "Fc", so it is read as a titled table; its titles have no "=".
  const std::string path = RealFile("wetlabtools-insight-txt/kinetics.txt");
  REQUIRE_REAL(path);
  ASSERT_TRUE(ReadTitledPairs(path, context));
  const StageBuffer& raw = store.Raw();
  ASSERT_EQ(raw.CurveCount, 12);
  EXPECT_EQ(raw.Capacity, 5675);
  for (int c = 0; c < 12; ++c) EXPECT_EQ(Count(c), 5624) << c;
  EXPECT_EQ(Points(0).front(), std::make_pair(-37.2999992370605, -0.0808003701022244));
  EXPECT_EQ(Points(0).back(), std::make_pair(530.0, 5.94119998206952));
  EXPECT_EQ(Points(1).front().second, -0.260100370094733);
  EXPECT_EQ(Points(11).back(), std::make_pair(530.0, -0.0899000179269933));
  EXPECT_EQ(store.Info().Injection[11], 12);
  EXPECT_EQ(store.Info().FlowCell[0], 0);
}

TEST_F(RealExports, CommaSeparatedExportsAreRefused) {
  // GCI titles hold "Fc=" (titled reader), the aligned curves have letters (headed reader);
  // neither has a tab to pair columns with.
  const std::string gci = RealFile("gci-creoptix-zikv/ZIKV.csv");
  const std::string aligned =
      RealFile("huhn2023-spr-aligned/Data_FC4_141022_Protein03_CR3022_Ligand-RBD-10.1_aligned.csv");
  REQUIRE_REAL(gci);
  REQUIRE_REAL(aligned);
  EXPECT_FALSE(ReadTitledPairs(gci, context));
  EXPECT_FALSE(ReadHeadedPairs(aligned, context));
  ASSERT_EQ(host.Count("Unreadable format"), 2);
  EXPECT_FALSE(store.Raw().Allocated());
}

TEST_F(RealExports, OctetResultsWithoutVersionLineAsAKeyedTable) {
  // The Octet per-sensor file is a keyed table that lacks its version line, with a time,
  // a measured and a fitted column: the two-channel layout with the measured one read.
  const std::string path = RealFile("duke-titrationanalysis/octet-results/A1Results.txt");
  REQUIRE_REAL(path);
  const auto text = ReadTextFile(path, size_t{1} << 24);
  ASSERT_TRUE(text.has_value());
  ASSERT_TRUE(ReadMultiChannelTableText("Vers 3.43 Data Fit\r\n" + *text, 3, context));
  ASSERT_EQ(store.Raw().CurveCount, 1);
  EXPECT_EQ(store.Info().Concentration[0], 1e-6);
  EXPECT_EQ(store.Raw().Capacity, 6000);
  EXPECT_EQ(Count(0), 6000);
  EXPECT_EQ(Points(0).front(), std::make_pair(360.0, 0.0));
  EXPECT_EQ(Points(0).back(), std::make_pair(1559.8, 0.10151106));
}

}  // namespace
}  // namespace delvorin::testing
