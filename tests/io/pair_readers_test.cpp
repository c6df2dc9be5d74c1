/*
 * Tests the bare, headed and two-cell pair readers through the ReaderTest fixture. Write puts text
 * in a file, the reader fills store through context, and host records messages and progress.
 * Successful reads are checked curve by curve and point by point. Refused reads are checked for a
 * single message and caption, and for an untouched earlier load put in place by PreloadOneCurve.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/reader_fixture.h"
#include "io/text_readers.h"

namespace delvorin::testing {
namespace {

using namespace std::string_view_literals;

using BarePairs = ReaderTest;

TEST_F(BarePairs, ThreeLinesOfTwoPairsGiveTwoCurvesOfThreePoints) {
  // Each line holds two x/y pairs side by side, so columns 0-1 build curve 0 and columns 2-3 build
  // curve 1, one point per line.
  ASSERT_TRUE(ReadBarePairs(Write("0\t1\t0\t10\n1\t2\t1\t20\n2\t3\t2\t30\n"), context));
  ASSERT_EQ(store.Raw().CurveCount, 2);
  // Capacity equals the three data lines, because every line gives each curve one point.
  EXPECT_EQ(store.Raw().Capacity, 3);
  EXPECT_EQ(Points(0), (PointList{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(Points(1), (PointList{{0, 10}, {1, 20}, {2, 30}}));
  // Injections are numbered from 1 in column order.
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2}));
  // No flow cell in the file: the curves are analysed as those of one flow cell.
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 1}));
  // The file holds no concentrations, so each curve gets 0.
  EXPECT_EQ(store.Info().Concentration, (std::vector<double>{0, 0}));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.progress.back(), 6);  // 10 * 2 / 3 after the last line
}

TEST_F(BarePairs, KeepsPointFlagsAndStartsOnTheFirstLine) {
  // The text after the colon is kept as the point's flag rather than refusing the pair. There is
  // no title row, so the first line is already data.
  ASSERT_TRUE(ReadBarePairs(Write("\xEF\xBB\xBF"
                                  "1.5\t2:14\r\n2.5\t3:65536\r\n"),
                            context));
  EXPECT_EQ(Points(0), (PointList{{1.5, 2}, {2.5, 3}}));
  // 65536 is kept whole, so flags are not limited to 16 bits.
  EXPECT_EQ(store.Raw().PointFlags(0)[0], 14);
  EXPECT_EQ(store.Raw().PointFlags(0)[1], 65536);
}

TEST_F(BarePairs, RefusesLinesThatDoNotPairUp) {
  struct Case {
    std::string_view text;
    std::string_view message;
  } cases[] = {
      {"1\t2\t3\n4\t5\t6\n"sv, "Unreadable format"},  // odd columns
      {"1\t2"sv, "Unreadable format"},                // no line end at all
      {"1\t2\n"sv, "Poorly formated file"},           // a single line
      {"1\t2\n3\t\0\n"sv, "Unreadable format"},       // binary
  };
  // Each case reloads the preload and clears the messages, so PreloadIntact and OnlyMessage judge
  // only that case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host.messages.clear();
    PreloadOneCurve();
    EXPECT_FALSE(ReadBarePairs(Write(c.text), context));
    EXPECT_EQ(OnlyMessage(), c.message);
    EXPECT_TRUE(PreloadIntact());  // refused before StageRaw was touched
  }
}

using HeadedPairs = ReaderTest;

TEST_F(HeadedPairs, ReadsUnevenCurvesWithEmptyCellsAndTrailingTabs) {
  // Windows export: BOM, CR LF, Latin-1 micro signs in the titles, a closing tab after
  // every row, a curve that stops early and a response missing in the middle of a curve.
  const std::string text =
      "\xEF\xBB\xBF"
      "Cycle: 1  25 \xB5M_X \tCycle: 1  25 \xB5M_Y \tConc 2 \xC2\xB5M_X \tY \t\r\n"
      "0 \t1.5 \t0 \t2.5 \t\r\n"
      "1 \t \t1 \t2.7 \t\r\n"
      "2 \t1.9 \t\t\t\r\n"
      "3 \t2.1 \t3 \t2.9 \t\r\n";
  ASSERT_TRUE(ReadHeadedPairs(Write(text), context));
  ASSERT_EQ(store.Raw().CurveCount, 2);
  // Capacity is the four data rows, although each curve ends with three points.
  EXPECT_EQ(store.Raw().Capacity, 4);
  // Row 1 has an empty response for curve 0, and row 2 has empty cells for curve 1. Each gap drops
  // only that curve's point.
  EXPECT_EQ(Points(0), (PointList{{0, 1.5}, {2, 1.9}, {3, 2.1}}));
  EXPECT_EQ(Points(1), (PointList{{0, 2.5}, {1, 2.7}, {3, 2.9}}));
}

TEST_F(HeadedPairs, ALastLineWithoutLineFeedIsNotRead) {
  // "2\t3" has no closing line feed, so only two points are stored.
  ASSERT_TRUE(ReadHeadedPairs(Write("T_X\tT_Y\n0\t1\n1\t2\n2\t3"), context));
  EXPECT_EQ(Points(0), (PointList{{0, 1}, {1, 2}}));
}

TEST_F(HeadedPairs, ExtraCellsOnALineDoNotShiftTheNextLines) {
  // Cells beyond the header's one pair are ignored on that line alone.
  ASSERT_TRUE(ReadHeadedPairs(Write("T_X\tT_Y\n0\t1\t9\t9\t9\n1\t2\n"), context));
  EXPECT_EQ(Points(0), (PointList{{0, 1}, {1, 2}}));
}

TEST_F(HeadedPairs, APairOf79CharactersReadsAndOneOf80Fails) {
  // Counted with the tab or line feed that ends it.
  const std::string x78 = "1" + std::string(69, '0') + "\t5.00000";  // 78 characters
  // "1", 69 zeros, a tab and "5.00000" make 70 + 1 + 7 = 78. The closing line feed makes 79.
  ASSERT_EQ(x78.size(), 78u);
  ASSERT_TRUE(ReadHeadedPairs(Write("T_X\tT_Y\n" + x78 + "\n2\t3\n"), context));
  EXPECT_EQ(Points(0), (PointList{{1e69, 5}, {2, 3}}));

  // The extra zero makes the pair 80 characters with its line feed, past the limit.
  const std::string x79 = x78 + "0";
  EXPECT_FALSE(ReadHeadedPairs(Write("T_X\tT_Y\n0\t1\n" + x79 + "\n2\t3\n"), context));
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
  EXPECT_EQ(Points(0), (PointList{{0, 1}}));  // what was read before the damage stays
}

TEST_F(HeadedPairs, AHeaderClaimingMillionsOfCurvesIsRefusedBeforeAllocating) {
  std::string text = "A";
  // "A" and 4,000,001 tabs make 4,000,002 cells, so 2,000,001 pairs, with only 100 lines under
  // them.
  text.append(size_t{4'000'001}, '\t');  // 2 000 001 curves
  text += "\n";
  text.append(size_t{100}, '\n');
  PreloadOneCurve();
  EXPECT_FALSE(ReadHeadedPairs(Write(text), context));
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
  EXPECT_TRUE(PreloadIntact());
}

TEST_F(HeadedPairs, WithoutShowMessagesNothingIsShown) {
  // The wrong column count, the single data line and the missing file each fail silently.
  context.ShowMessages = false;
  EXPECT_FALSE(ReadHeadedPairs(Write("A\tB\tC\n1\t2\n"), context));
  EXPECT_FALSE(ReadHeadedPairs(Write("A\tB\n1\t2\n"), context));  // one data line
  EXPECT_FALSE(ReadHeadedPairs("/nonexistent/delvorin/file.txt", context));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(HeadedPairs, AMissingFileCannotBeOpened) {
  EXPECT_FALSE(ReadHeadedPairs("/nonexistent/delvorin/file.txt", context));
  EXPECT_EQ(OnlyMessage(), "Could not open data file");
  EXPECT_EQ(OnlyCaption(), "File Read Error");
}

TEST_F(HeadedPairs, OneDataLineIsPoorlyFormatted) {
  EXPECT_FALSE(ReadHeadedPairs(Write("A\tB\n1\t2\n"), context));
  EXPECT_EQ(OnlyMessage(), "Poorly formated file");
  // A file that opens but reads badly gets "Load Error", not "File Read Error".
  EXPECT_EQ(OnlyCaption(), "Load Error");
}

using TwoCellPairs = ReaderTest;

TEST_F(TwoCellPairs, AlternatesFlowCellsAndPairsInjections) {
  ASSERT_TRUE(ReadTwoCellPairs(
      Write("_Data\tFc1\tFc2\tFc2\tFc1\tFc2\r\n0\t1\t0\t2\t0\t3\r\n1\t4\t1\t5\t1\t6\r\n"),
      context));
  ASSERT_EQ(store.Raw().CurveCount, 3);
  // The first pair goes to flow cell 1 and the next to flow cell 2, and this alternation
  // continues. The injection rises after every two curves.
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(store.Raw().RawCurve, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Points(2), (PointList{{0, 3}, {1, 6}}));
}

}  // namespace
}  // namespace delvorin::testing
