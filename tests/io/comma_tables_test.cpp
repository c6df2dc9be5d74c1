// The comma-separated titled and headed pair tables: the real exports they were made for,
// and the damaged and hostile forms such files come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/comma_tables.h"
#include "io/format_detection.h"
#include "io/reader_fixture.h"
#include "io/text_dispatch.h"
#include "io/text_file.h"

namespace delvorin::testing {
namespace {

const std::string kReal = std::string(DELVORIN_SOURCE_DIR) + "/examples/real/";

// The loader's road: the reader its first line chooses, on the whole file.
class CommaTables : public ReaderTest {
 protected:
  TextReadResult Load(std::string_view text) {
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    chosen = ChooseReader(firstLine).kind;
    return ReadTextTable(ChooseReader(firstLine), text, context);
  }
  TextReadResult LoadFile(const std::string& relative) {
    const auto text = ReadTextFile(kReal + relative, size_t{1} << 26);
    EXPECT_TRUE(text.has_value()) << relative;
    return text ? Load(*text) : TextReadResult::Failed;
  }
  std::vector<int> Repeated(std::vector<int> block, int times) const {
    std::vector<int> all;
    for (int t = 0; t < times; ++t) all.insert(all.end(), block.begin(), block.end());
    return all;
  }
  std::vector<int> Each(std::vector<int> values, int times) const {
    std::vector<int> all;
    for (int v : values) all.insert(all.end(), static_cast<size_t>(times), v);
    return all;
  }

  ReaderKind chosen = ReaderKind::BarePairs;
};

TEST(CommaDetection, CommaLinesWithoutTabsGoToTheCommaReadersAndTabLinesStayPut) {
  const std::pair<std::string, ReaderKind> cases[] = {
      {"\xEF\xBB\xBF"
       "Fc=2-1-13_X,Fc=2-1-13_Y,Fc=2-1-14_X\r",
       ReaderKind::CommaTitledPairs},
      {"081208a FC=1 - 4_X,081208a FC=1 - 4_Y", ReaderKind::CommaTitledPairs},
      {"time (s), 9.375000,time (s), 18.750000", ReaderKind::CommaHeadedPairs},
      {"Cycle number,Channel,Analyte", ReaderKind::CommaHeadedPairs},
      // A tab anywhere keeps the tab table's choice, commas or not.
      {"Time\tResponse, RU", ReaderKind::HeadedPairs},
      {"Fc=1 - 4_X\tFc=1 - 4_Y,", ReaderKind::TitledPairs},
      {"1,5\t2,5", ReaderKind::BarePairs},
      // Numbers alone with commas: no title to tell a comma table from decimal commas.
      {"1.5,2.5e-3", ReaderKind::BarePairs},
      // Lines the earlier rows of the table take keep their reader.
      {"Vers 3.41 Data,x", ReaderKind::KeyedTable},
      {"_Data,1", ReaderKind::TwoCellPairs},
      {"Beta 2,ROI", ReaderKind::RoiBlocks},
  };
  for (const auto& [line, kind] : cases) EXPECT_EQ(ChooseReader(line).kind, kind) << line;
  EXPECT_STREQ(ReaderName(ReaderKind::CommaTitledPairs), "ReadCommaTitledPairs");
  EXPECT_STREQ(ReaderName(ReaderKind::CommaHeadedPairs), "ReadCommaHeadedPairs");
}

TEST_F(CommaTables, GciRawChannelsGiveFourFlowCellsOfFifteenCycles) {
  ASSERT_EQ(LoadFile("gci-creoptix-zikv/ZIKV.csv"), TextReadResult::Read);
  EXPECT_EQ(chosen, ReaderKind::CommaTitledPairs);
  const StageBuffer& raw = store.Raw();
  ASSERT_EQ(raw.CurveCount, 60);
  // 4819 data lines; the last has no line end and is read all the same.
  EXPECT_EQ(raw.Capacity, 4819);
  for (int c = 0; c < 60; ++c) EXPECT_EQ(Count(c), 4819) << c;
  // Titles Fc=1-13 ... Fc=1-34, then Fc=2-13 ...: cycles 13..17, 22..26, 30..34.
  EXPECT_EQ(store.Info().FlowCell, Each({1, 2, 3, 4}, 15));
  EXPECT_EQ(store.Info().Injection,
            Repeated({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 4));
  EXPECT_EQ(Points(0).front(), std::make_pair(-69.925, -0.181));
  EXPECT_EQ(Points(0).back(), std::make_pair(50.525, 0.0));
  EXPECT_EQ(Points(1).front(), std::make_pair(-69.925, -0.008));
  EXPECT_EQ(Points(59).front(), std::make_pair(-69.925, -0.14));
  EXPECT_EQ(Points(59).back(), std::make_pair(50.525, 0.06));
  EXPECT_EQ(store.Info().Concentration, std::vector<double>(60, 0.0));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(CommaTables, GciReferencedChannelsBelongToTheirMeasuringFlowCell) {
  // "Fc=2-1-13": flow cell 2 less reference flow cell 1, cycle 13.
  ASSERT_EQ(LoadFile("gci-creoptix-zikv/ZIKV_Subtraction.csv"), TextReadResult::Read);
  EXPECT_EQ(chosen, ReaderKind::CommaTitledPairs);
  ASSERT_EQ(store.Raw().CurveCount, 45);
  EXPECT_EQ(store.Info().FlowCell, Each({2, 3, 4}, 15));
  EXPECT_EQ(store.Info().Injection,
            Repeated({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 3));
  EXPECT_EQ(Count(0), 4819);
  EXPECT_EQ(Points(0).front(), std::make_pair(-69.925, 0.163));
  EXPECT_EQ(Points(1).front(), std::make_pair(-69.925, 2.972));
  EXPECT_EQ(Points(44).front(), std::make_pair(-69.925, 0.04));
  EXPECT_EQ(Points(44).back(), std::make_pair(50.525, -0.06));

  host.messages.clear();
  ASSERT_EQ(LoadFile("gci-creoptix-zikv/ZIKV_DMSO.csv"), TextReadResult::Read);
  ASSERT_EQ(store.Raw().CurveCount, 16);
  EXPECT_EQ(store.Raw().Capacity, 4839);
  EXPECT_EQ(store.Info().FlowCell, Each({1, 2, 3, 4}, 4));
  EXPECT_EQ(store.Info().Injection, Repeated({1, 2, 3, 4}, 4));  // cycles 11, 20, 28, 36
  EXPECT_EQ(Points(1).front(), std::make_pair(-69.975, 0.197));
  EXPECT_EQ(Points(1).back(), std::make_pair(50.975, -0.397));
  EXPECT_EQ(Points(15).front(), std::make_pair(-69.975, -0.96));
}

TEST_F(CommaTables, GciFitResultsTableIsNoSensorgram) {
  // Eleven columns of fitted constants do not pair up into curves.
  EXPECT_EQ(LoadFile("gci-creoptix-zikv/NLS.csv"), TextReadResult::Failed);
  EXPECT_EQ(chosen, ReaderKind::CommaHeadedPairs);
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
  EXPECT_FALSE(store.Raw().Allocated());
}

TEST_F(CommaTables, HeadedDilutionSeriesGivesConcentrationsFromTheResponseTitles) {
  ASSERT_EQ(LoadFile("huhn2023-spr-aligned/"
                     "Data_FC2_310122_Protein02_FD5D_Ligand-RBD-15.3_aligned.csv"),
            TextReadResult::Read);
  EXPECT_EQ(chosen, ReaderKind::CommaHeadedPairs);
  ASSERT_EQ(store.Raw().CurveCount, 6);
  EXPECT_EQ(store.Raw().Capacity, 587);
  EXPECT_EQ(store.Info().FlowCell, std::vector<int>(6, 1));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  const double nM[] = {9.375, 18.75, 37.5, 75, 150, 300};
  for (int c = 0; c < 6; ++c) {
    EXPECT_DOUBLE_EQ(store.Info().Concentration[static_cast<size_t>(c)], nM[c] * 1e-9);
    EXPECT_EQ(Count(c), 587);
  }
  // Values of 19 digits are read correctly rounded.
  EXPECT_EQ(Points(0).front(), std::make_pair(5.0, 3.312763732645703785e-01));
  EXPECT_EQ(Points(0).back(), std::make_pair(599.0, 6.631276373264570978e+00));
  EXPECT_EQ(Points(1).back(), std::make_pair(599.0, 1.070927637326457038e+01));
  EXPECT_EQ(Points(5).front(), std::make_pair(5.0, 7.444276373264569813e+00));
  EXPECT_EQ(Points(5).back(), std::make_pair(599.0, 3.764427637326457443e+01));

  ASSERT_EQ(LoadFile("huhn2023-spr-aligned/"
                     "Data_FC4_141022_Protein03_CR3022_Ligand-RBD-10.1_aligned.csv"),
            TextReadResult::Read);
  ASSERT_EQ(store.Raw().CurveCount, 3);
  for (int c = 0; c < 3; ++c)
    EXPECT_DOUBLE_EQ(store.Info().Concentration[static_cast<size_t>(c)], 1.25e-9 * (1 << c));
  EXPECT_EQ(Points(0).front(), std::make_pair(5.0, 4.510000000000000120e-01));
  EXPECT_EQ(Points(2).back(), std::make_pair(599.0, 2.189000000000000057e+01));
}

TEST(CommaTitles, AmountsInResponseTitles) {
  EXPECT_DOUBLE_EQ(ConcentrationOfTitle("300"), 300e-9);  // a bare amount is in nM
  EXPECT_DOUBLE_EQ(ConcentrationOfTitle("9.375000"), 9.375e-9);
  EXPECT_DOUBLE_EQ(ConcentrationOfTitle("300 nM"), 300e-9);
  EXPECT_DOUBLE_EQ(ConcentrationOfTitle("1.5uM"), 1.5e-6);
  EXPECT_DOUBLE_EQ(ConcentrationOfTitle("2 \xC2\xB5M"), 2e-6);
  EXPECT_DOUBLE_EQ(ConcentrationOfTitle("50pM"), 50e-12);
  EXPECT_DOUBLE_EQ(ConcentrationOfTitle("5mM"), 5e-3);
  EXPECT_DOUBLE_EQ(ConcentrationOfTitle("0.1 M"), 0.1);
  // Names, other units and codes are no amounts.
  for (const char* title : {"Response", "RU", "", "Fc=2-13_Y", "2 RU", "1.5e-7", "-5 nM",
                            "10 nM FD5D", "d", ".", "1..5"})
    EXPECT_EQ(ConcentrationOfTitle(title), 0.0) << title;
}

TEST_F(CommaTables, QuotedBlankAndEmptyCellsRaggedLinesAndLineEnds) {
  const std::string text =
      "\xEF\xBB\xBF\"Time 1\",\"Resp, RU\" , Time 2 ,Resp 2\r\n"
      "\"0\",\"1,5\",0,2.5\r\n"    // a decimal comma inside quotes
      " 1 , 1.75 ,,\r\n"           // curve 2 has nothing on this line
      "2,2.25\r\n"                 // a short line
      "3,NaN,3,-\r\n"              // no number, no point
      "4,4.5,4,4.75,99,99,99\r\n"  // more cells than curves
      "\r\n"                       // an empty line
      "5,\"5.5\"junk,5,5.75";      // the last line, without a line end
  ASSERT_EQ(Load(text), TextReadResult::Read);
  EXPECT_EQ(chosen, ReaderKind::CommaHeadedPairs);
  ASSERT_EQ(store.Raw().CurveCount, 2);
  EXPECT_EQ(store.Raw().Capacity, 7);
  EXPECT_EQ(Points(0), (PointList{{0, 1.5}, {1, 1.75}, {2, 2.25}, {4, 4.5}, {5, 5.5}}));
  EXPECT_EQ(Points(1), (PointList{{0, 2.5}, {4, 4.75}, {5, 5.75}}));
  EXPECT_EQ(store.Info().Concentration, (std::vector<double>{0, 0}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(CommaTables, TitlesOfEveryFormAndTitlesWithoutCycles) {
  const std::string text =
      "Fc=1-7_X,Fc=1-7_Y,FC=2 - 7_X,FC=2 - 7_Y,081208a Fc=3 - 9_X,081208a Fc=3 - 9_Y,"
      "Fc=4-1-12_X,Fc=4-1-12_Y,Fc=7-9_X,Fc=7-9_Y,Time,Resp,Fc=2_X,Fc=2_Y,\n"
      "0,1,0,2,0,3,0,4,0,5,0,6,0,7\n"
      "1,1,1,2,1,3,1,4,1,5,1,6,1,7\n";
  ASSERT_EQ(Load(text), TextReadResult::Read);
  EXPECT_EQ(chosen, ReaderKind::CommaTitledPairs);
  ASSERT_EQ(store.Raw().CurveCount, 7);  // the trailing comma makes no curve
  // Cycles 7, 7, 9, 12, 9; then two titles without a cycle, each an injection of its own.
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 1, 2, 3, 2, 4, 5}));
  // Flow cell 7 is none the program has.
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 2, 3, 4, 0, 1, 1}));
  EXPECT_EQ(Points(6), (PointList{{0, 7}, {1, 7}}));
}

TEST_F(CommaTables, DamagedStructuresAreRefusedWithTheTabReadersMessages) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"Time,Resp,Extra\n1,2,3\n2,3,4\n", "Unreadable format"},        // columns do not pair
      {"Time,Resp", "Unreadable format"},                              // no line after the title
      {"Time,Resp\n1,2", "Poorly formated file"},                      // one data line
      {std::string("Time,Resp\n1,2\n\0\n", 16), "Unreadable format"},  // NUL: binary
      {"Time,Resp\n1," + std::string(90, '5') + "\n2,3\n", "Unreadable format"},
      {"Fc=1-2_X,Fc=1-2_Y\n\n\n", "Unreadable format"},  // no point at all
  };
  for (const Case& c : cases) {
    host.messages.clear();
    PreloadOneCurve();
    EXPECT_EQ(Load(c.text), TextReadResult::Failed) << c.text;
    EXPECT_EQ(OnlyMessage(), c.message) << c.text;
  }
  // A structure refused before the allocation leaves the loaded table alone.
  host.messages.clear();
  PreloadOneCurve();
  EXPECT_FALSE(ReadCommaHeadedPairsText("a,b,c\n1,2\n3,4\n", context));
  EXPECT_TRUE(PreloadIntact());
  // Without messages nothing is said.
  host.messages.clear();
  context.ShowMessages = false;
  EXPECT_FALSE(ReadCommaTitledPairsText("Fc=1-2_X\n1\n2\n", context));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(CommaTables, AShortFileCannotClaimAHugeTable) {
  // 50,000 curves over 100,000 lines, in 300 kB: far more points than the file can hold.
  const std::string text = std::string(99'999, ',') + "x\n" + std::string(100'000, '\n');
  PreloadOneCurve();
  EXPECT_EQ(Load(text), TextReadResult::Failed);
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
  EXPECT_TRUE(PreloadIntact());
}

TEST_F(CommaTables, FilesOnDiskReadThroughThePathForms) {
  ASSERT_TRUE(ReadCommaTitledPairs(Write("Fc=2-5_X,Fc=2-5_Y\r\n0,1\r\n1,2\r\n", "t.csv"), context));
  EXPECT_EQ(store.Info().FlowCell, std::vector<int>{2});
  EXPECT_EQ(Points(0), (PointList{{0, 1}, {1, 2}}));
  ASSERT_TRUE(ReadCommaHeadedPairs(Write("t,25 nM\n0,1\n1,2\n", "h.csv"), context));
  ASSERT_EQ(store.Info().Concentration.size(), 1u);
  EXPECT_DOUBLE_EQ(store.Info().Concentration[0], 25e-9);
  EXPECT_FALSE(ReadCommaHeadedPairs(Write("", "h.csv") + ".missing", context));
  EXPECT_EQ(host.messages.back().text, "Could not open data file");
}

}  // namespace
}  // namespace delvorin::testing
