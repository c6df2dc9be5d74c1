/*
 * Drives the tab-separated table readers on the example file and on small texts built inline.
 * ReadKeyedTable and ReadKeyedTableText take set-up rows (Conc, Start, Stop, RInd, Flow) ahead of
 * paired Time and Data columns, and ReadMultiChannelTableText takes a channel mask as well. Both
 * groups reuse the ReaderTest fixture under new names, so every test starts with a fresh store,
 * host and context. Refusals are checked through the single recorded message and its caption, and
 * the preload checks show that a refused table leaves earlier curves in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/reader_fixture.h"
#include "io/text_readers.h"

namespace delvorin::testing {
namespace {

using KeyedTable = ReaderTest;

const std::string kExample = std::string(DELVORIN_TEST_DATA) + "/text/keyed_example/data.txt";

// The example holds two curves of two points and one point. Capacity equals the curve count, and
// each curve is its own injection on flow cell 1, with a flow rate of 30.
TEST_F(KeyedTable, ReadsTheExampleTable) {
  ASSERT_TRUE(ReadKeyedTable(kExample, context));
  ASSERT_EQ(store.Raw().CurveCount, 2);
  EXPECT_EQ(store.Raw().Capacity, 2);
  EXPECT_EQ(store.Info().Concentration, (std::vector<double>{1e-7, 2e-7}));
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 1}));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2}));
  EXPECT_EQ(flowRates, (std::vector<double>{30}));
  EXPECT_EQ(Points(0), (PointList{{0, 1.5}, {1, 1.7}}));
  EXPECT_EQ(Points(1), (PointList{{0, 2.5}}));
}

TEST_F(KeyedTable, ZerosLeaveValuesAndUnknownRowsAreSkipped) {
  const std::string text =
      "Vers 3.41 Data\r\nNote\twritten by hand\r\nConc1\t0\t3e-9\t\r\nFlow\t0\r\n"
      "RInd\t1\t1\r\nTime1\tData1\tTime2\tData2\t\r\n0\t1\t0\t2\r\n1\t3\t1\t4\r\n";
  ASSERT_TRUE(ReadKeyedTableText(text, context));
  // A concentration of 0 is kept as 0, the unknown Note row is passed over, and a flow of 0 is
  // left out.
  EXPECT_EQ(store.Info().Concentration, (std::vector<double>{0, 3e-9}));
  EXPECT_TRUE(flowRates.empty());  // a flow of 0 is no flow rate
  EXPECT_EQ(Points(1), (PointList{{0, 2}, {1, 4}}));
}

TEST_F(KeyedTable, EachSetUpRowHasItsOwnMessage) {
  // An empty cell between values, an empty first cell, or a value starting with a space gives that
  // row's own message.
  const std::pair<const char*, const char*> cases[] = {
      {"Conc1\t1e-7\t\t2e-7\n", "Error in concs"},
      {"Start1\t\t0\n", "Error in start time"},
      {"Stop1\t 120\t120\n", "Error in stop time"},
      {"RInd\t\t1\n", "Error in ref ind"},
      {"Flow\t 30\n", "Error in flow"},
  };
  for (const auto& [row, message] : cases) {
    SCOPED_TRACE(row);
    host.messages.clear();
    PreloadOneCurve();
    const std::string text = std::string("Vers 3.41 Data\n") + row +
                             "Time1\tData1\tTime2\tData2\n0\t1\t0\t2\n1\t3\t1\t4\n";
    EXPECT_FALSE(ReadKeyedTableText(text, context));
    EXPECT_EQ(OnlyMessage(), message);
    EXPECT_EQ(OnlyCaption(), "File Read Error");
    EXPECT_TRUE(PreloadIntact());
  }
}

TEST_F(KeyedTable, RefusesTablesWithoutTitleOrWithUnpairedColumns) {
  // With no Time/Data title, or a Time column without its Data column, the format is unreadable. A
  // title with a single data row is poorly formatted, and a version line alone is unreadable.
  EXPECT_FALSE(ReadKeyedTableText("Vers 3.41 Data\nConc1\t1\n0\t1\n1\t2\n", context));
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
  host.messages.clear();
  EXPECT_FALSE(ReadKeyedTableText("Vers 3.41 Data\nTime1\tData1\tTime2\n0\t1\n1\t2\n", context));
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
  host.messages.clear();
  EXPECT_FALSE(ReadKeyedTableText("Vers 3.41 Data\nTime1\tData1\n0\t1\n", context));
  EXPECT_EQ(OnlyMessage(), "Poorly formated file");
  host.messages.clear();
  EXPECT_FALSE(ReadKeyedTableText("Vers 3.41 Data", context));
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
}

using MultiChannelTable = ReaderTest;

TEST_F(MultiChannelTable, ReadsTheDataChannelAndPassesOverTheSimulation) {
  const std::string text =
      "Vers 3.43 Data Simulation\r\nConc1\t1e-6\t2e-6\r\n"
      "Time1\tData1\tSimulation1\tTime2\tData2\tSimulation2\r\n"
      "0\t1\t100\t0\t2\t200\r\n"
      "1\t\t101\t1\t3\t201\r\n"  // a missing response gives no point
      "\t\t\t2\t4\t202\r\n"      // nor an empty time cell
      "3\t5\t103\r\n";           // the line stops after the first curve
  // With mask 3, the Data column of each curve is read and the Simulation column is passed over. A
  // short line or an empty cell only costs that curve its point.
  ASSERT_TRUE(ReadMultiChannelTableText(text, 3, context));
  ASSERT_EQ(store.Raw().CurveCount, 2);
  EXPECT_EQ(store.Info().Concentration, (std::vector<double>{1e-6, 2e-6}));
  EXPECT_EQ(Points(0), (PointList{{0, 1}, {3, 5}}));
  EXPECT_EQ(Points(1), (PointList{{0, 2}, {1, 3}, {2, 4}}));
}

TEST_F(MultiChannelTable, ATimeCellThatStartsWithAWordGivesNoPoint) {
  const std::string text =
      "Vers 3.43\nTime1\tData1\tFit1\n0\t1\t1\nKobs\t0.0003\t0\nTime1\tData1\tFit1\n2\t3\t3\n";
  ASSERT_TRUE(ReadMultiChannelTableText(text, 3, context));
  // The Kobs line and the repeated title line give no point; the next data line adds to the same
  // curve.
  EXPECT_EQ(Points(0), (PointList{{0, 1}, {2, 3}}));
}

TEST_F(MultiChannelTable, TheLowestChannelOfTheMaskIsRead) {
  const std::string text =
      "Vers 3.46\nTime1\tCh2\tCh4\tTime2\tCh2\tCh4\n0\t1\t10\t0\t2\t20\n1\t3\t30\t1\t4\t40\n";
  ASSERT_TRUE(ReadMultiChannelTableText(text, 6, context));
  EXPECT_EQ(Points(0), (PointList{{0, 1}, {1, 3}}));
  EXPECT_EQ(Points(1), (PointList{{0, 2}, {1, 4}}));
  // Mask 6 reads the Ch2 columns; mask 8 matches neither column and is refused.
  EXPECT_FALSE(ReadMultiChannelTableText(text, 8, context));  // no channel of ours
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
}

}  // namespace
}  // namespace delvorin::testing
