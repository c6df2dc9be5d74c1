// The readers on public instrument exports that nobody here wrote. The exports whose
// licence allows it ship in examples/real; the others are read where they are kept, and a
// machine without them skips those tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "io/format_detection.h"
#include "io/reader_fixture.h"
#include "io/text_dispatch.h"
#include "io/text_file.h"
#include "io/text_readers.h"

namespace delvorin::testing {
namespace {

const std::string kShipped = std::string(DELVORIN_SOURCE_DIR) + "/examples/real/";
// Beside the repository (as CI lays it out), or where the developers' machines keep it.
const std::string kKeptElsewhere =
    std::filesystem::exists(std::string(DELVORIN_SOURCE_DIR) + "/../shared/data/real")
        ? std::string(DELVORIN_SOURCE_DIR) + "/../shared/data/real/"
        : "/work/shared/data/real/";

std::string RealFile(const std::string& relative) {
  return kShipped + relative;
}

std::string UnshippedFile(const std::string& relative) {
  return kKeptElsewhere + relative;
}

#define REQUIRE_REAL(path) \
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "not here: " << (path)

using RealExports = ReaderTest;

TEST_F(RealExports, T200HeadedPairsWithLatin1TitlesAndUnevenCurves) {
  const std::string path =
      UnshippedFile("duke-titrationanalysis/t200/Example T200 Chip 1 Channel 2.txt");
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
  EXPECT_EQ(store.Info().FlowCell[0], 1);
}

TEST_F(RealExports, InsightAffinityTableGivesItsFitCurveWithoutTheReportRows) {
  // A fit curve of Req against concentration, an empty line, then a second table whose
  // rows start with a cycle's name ("Run 1; Ch 1; Fc 2-1; Cy 4; ..."): those rows are no
  // points, where a lenient read of "Run" and "1;" would add points (0, 1).
  const std::string path = RealFile("wetlabtools-insight-txt/sample-1_affinity.txt");
  ASSERT_TRUE(ReadHeadedPairs(path, context));
  ASSERT_EQ(store.Raw().CurveCount, 1);
  ASSERT_EQ(Count(0), 100);
  EXPECT_EQ(Points(0).front(), std::make_pair(0.0, -16.8972422270934));
  EXPECT_EQ(Points(0).back(), std::make_pair(6e-6, 300.601327273181));
}

TEST_F(RealExports, OctetResultsLoadTheMeasuredCurveWithoutTheSetUpRows) {
  // The Octet per-sensor file is a keyed table that lacks its version line; its first
  // line ("Conc1") sends it to the headed reader, which must not take the set-up rows
  // ("Start1 360", "Kobs 0.00028", ...) for points. Each line's first pair is time and
  // measured response; the fitted column after it belongs to no pair.
  const std::string path = UnshippedFile("duke-titrationanalysis/octet-results/A1Results.txt");
  REQUIRE_REAL(path);
  const auto text = ReadTextFile(path, size_t{1} << 24);
  ASSERT_TRUE(text.has_value());
  const std::string_view all(*text);
  const ReaderChoice choice = ChooseReader(all.substr(0, all.find('\n')));
  ASSERT_EQ(choice.kind, ReaderKind::HeadedPairs);
  ASSERT_EQ(ReadTextTable(choice, all, context), TextReadResult::Read);
  ASSERT_EQ(store.Raw().CurveCount, 1);
  EXPECT_EQ(Count(0), 6000);
  EXPECT_EQ(Points(0).front(), std::make_pair(360.0, 0.0));
  EXPECT_EQ(Points(0)[1], std::make_pair(360.2, 0.00042411));
  EXPECT_EQ(Points(0).back(), std::make_pair(1559.8, 0.10151106));

  // Given the version line it lacks, the same file reads as the two-channel keyed table.
  ASSERT_TRUE(ReadMultiChannelTableText("Vers 3.43 Data Fit\r\n" + *text, 3, context));
  EXPECT_EQ(store.Info().Concentration[0], 1e-6);
  EXPECT_EQ(Count(0), 6000);
  EXPECT_EQ(Points(0).back(), std::make_pair(1559.8, 0.10151106));
}

struct Expected {
  const char* file;
  ReaderKind reader;
  int curves;           // 0: refused
  const char* message;  // the refusal
};

TEST_F(RealExports, EveryShippedTextFileLoadsOrIsRefusedWithTheReadersMessage) {
  const Expected expected[] = {
      {"shubhamdutta-biacore-t200-txt/Rhesus-CD16_SD.txt", ReaderKind::HeadedPairs, 12, ""},
      {"shubhamdutta-biacore-t200-txt/aCD16_3G8_Mouse.txt", ReaderKind::HeadedPairs, 12, ""},
      {"wetlabtools-insight-txt/kinetics.txt", ReaderKind::TitledPairs, 12, ""},
      {"wetlabtools-insight-txt/sample-1_affinity.txt", ReaderKind::HeadedPairs, 1, ""},
      {"wetlabtools-insight-txt/sample-2_affinity.txt", ReaderKind::HeadedPairs, 1, ""},
      {"wetlabtools-insight-txt/sample-3_affinity.txt", ReaderKind::HeadedPairs, 1, ""},
      // Comma-separated tables (comma_tables_test.cpp reads them point by point); the fit
      // results table has no paired columns.
      {"gci-creoptix-zikv/ZIKV.csv", ReaderKind::CommaTitledPairs, 60, ""},
      {"gci-creoptix-zikv/ZIKV_DMSO.csv", ReaderKind::CommaTitledPairs, 16, ""},
      {"gci-creoptix-zikv/ZIKV_Subtraction.csv", ReaderKind::CommaTitledPairs, 45, ""},
      {"gci-creoptix-zikv/NLS.csv", ReaderKind::CommaHeadedPairs, 0, "Unreadable format"},
      {"huhn2023-spr-aligned/Data_FC2_310122_Protein02_FD5D_Ligand-RBD-15.3_aligned.csv",
       ReaderKind::CommaHeadedPairs, 6, ""},
      {"huhn2023-spr-aligned/Data_FC4_141022_Protein03_CR3022_Ligand-RBD-10.1_aligned.csv",
       ReaderKind::CommaHeadedPairs, 3, ""},
      {"huhn2023-spr-aligned/input_file.txt", ReaderKind::CommaHeadedPairs, 0, "Unreadable format"},
      // XML with or without a byte-order mark goes to the XML series reader.
      {"pykingenie-octet-frd/230309_001.frd", ReaderKind::NumberedXmlFiles, -1, ""},
      {"pykingenie-octet-frd/230309_ExpMethod.fmf", ReaderKind::NumberedXmlFiles, -1, ""},
      {"allotropy-t200-blr/ED_Fig.1a_B2 binding.blr", ReaderKind::InstrumentResultFile, -1, ""},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.file);
    host.messages.clear();
    const auto text = ReadTextFile(RealFile(e.file), size_t{1} << 26);
    ASSERT_TRUE(text.has_value());
    const std::string_view all(*text);
    const ReaderChoice choice = ChooseReader(all.substr(0, all.find('\n')));
    EXPECT_EQ(choice.kind, e.reader);
    const TextReadResult result = ReadTextTable(choice, all, context);
    if (e.curves < 0) {
      EXPECT_EQ(result, TextReadResult::NotTextReader);
    } else if (e.curves == 0) {
      EXPECT_EQ(result, TextReadResult::Failed);
      EXPECT_EQ(OnlyMessage(), e.message);
    } else {
      ASSERT_EQ(result, TextReadResult::Read);
      EXPECT_EQ(store.Raw().CurveCount, e.curves);
      EXPECT_TRUE(host.messages.empty());
    }
  }
}

}  // namespace
}  // namespace delvorin::testing
