/*
 * Tests the reader for tab-separated tables whose title line gives each curve as an _X and _Y
 * column pair, named by flow cell and cycle. Titles builds such lines. The tests check how cycle
 * numbers become injection ranks and which flow cells are kept. They also check the text form,
 * which starts partway into a text and moves the position to where it stopped. Damaged titles or a
 * NUL byte anywhere are refused with "Unreadable format", and a preloaded curve is left untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/reader_fixture.h"
#include "io/text_readers.h"

namespace delvorin::testing {
namespace {

using TitledPairs = ReaderTest;

// Builds a title line of one _X/_Y pair for each (flow cell, cycle), ended by CR LF; for example
// {1, 7} gives "081208a Fc=1 - 7_X\t081208a Fc=1 - 7_Y".
std::string Titles(std::initializer_list<std::pair<int, int>> cellAndCycle) {
  std::string line;
  for (const auto& [cell, cycle] : cellAndCycle) {
    const std::string title = "081208a Fc=" + std::to_string(cell) + " - " + std::to_string(cycle);
    if (!line.empty()) line += "\t";
    line += title + "_X\t" + title + "_Y";
  }
  return line + "\r\n";
}

TEST_F(TitledPairs, InjectionsAreRanksOfTheCycleNumbers) {
  const std::string text = Titles({{1, 7}, {2, 7}, {1, 9}, {1, 12}}) +
                           "0\t1\t0\t2\t0\t3\t0\t4\r\n1\t5\t1\t6\t1\t7\t1\t8\r\n";
  ASSERT_TRUE(ReadTitledPairs(Write(text), context));
  ASSERT_EQ(store.Raw().CurveCount, 4);
  // Cycles 7, 7, 9, 12 become injections 1, 1, 2, 3: equal cycles share an injection, and gaps in
  // the cycle numbers leave no gaps in the ranks.
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 1, 2, 3}));
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 2, 1, 1}));
  EXPECT_EQ(Points(3), (PointList{{0, 4}, {1, 8}}));
}

TEST_F(TitledPairs, RepeatedCyclesLaterInTheLineReuseTheirInjection) {
  const std::string text = Titles({{1, 30}, {1, 4}, {2, 30}, {2, 4}}) + "0\t1\n1\t2\n";
  ASSERT_TRUE(ReadTitledPairs(Write(text), context));
  // Cycle 30 comes first and gets injection 1 although 4 is smaller, so injections follow the
  // order in which cycles first appear.
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(TitledPairs, TitlesWithoutTheirFormGiveOwnInjectionsAndNoFlowCell) {
  // The Insight export names flow cell and cycle without "=" ("Fc 2-1; Cy 4").
  const std::string text =
      "\xEF\xBB\xBFRun 1; Fc 2-1; Cy 4_X \tRun 1; Fc 2-1; Cy 4_Y \t"
      "Run 1; Fc 2-1; Cy 5_X \tRun 1; Fc 2-1; Cy 5_Y \t\r\n"
      "0 \t1 \t0 \t2 \t\r\n1 \t4 \t1 \t5 \t\r\n";
  ASSERT_TRUE(ReadTitledPairs(Write(text), context));
  ASSERT_EQ(store.Raw().CurveCount, 2);
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 1}));  // analysed as one flow cell
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2}));
  EXPECT_EQ(Points(1), (PointList{{0, 2}, {1, 5}}));
}

TEST_F(TitledPairs, OnlyFlowCellsOneToFourAreTaken) {
  const std::string text =
      "Fc=9 - 3_X\tFc=9 - 3_Y\tFc=x - 5_X\tFc=x - 5_Y\tFc=4 - 5_X\tFc=4 - 5_Y\n"
      "0\t1\n1\t2\n";
  ASSERT_TRUE(ReadTitledPairs(Write(text), context));
  // Fc=9 and Fc=x both give flow cell 0, and the cycles 3, 5, 5 still rank as injections 1, 2, 2
  // for every curve.
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{0, 0, 4}));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2, 2}));
}

TEST_F(TitledPairs, TheTextFormStartsAtTheTitleAndReportsWhereItStopped) {
  const std::string text =
      "Delvorin 2.00 Method File\nSomething: 1\n" + Titles({{3, 5}}) + "0\t1:14\n1\t2\n";
  // The position starts at the title line, past the two lines before it, and a successful read
  // moves it to the end of the text.
  size_t position = text.find("081208a");
  ASSERT_TRUE(ReadTitledPairs(std::string_view(text), position, context));
  EXPECT_EQ(position, text.size());
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{3}));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1}));
  // The response "1:14" carries 14 after its colon, which is read as the first point's flag.
  EXPECT_EQ(store.Raw().PointFlags(0)[0], 14);
}

TEST_F(TitledPairs, RefusesDamagedTitleLines) {
  PreloadOneCurve();
  EXPECT_FALSE(ReadTitledPairs(Write("Fc=1,5_X,Fc=1,5_Y\n0,1\n1,2\n"), context));  // commas
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
  EXPECT_TRUE(PreloadIntact());
  // A start position past the end of the text is refused, and the store stays as preloaded.
  size_t beyond = 100;
  EXPECT_FALSE(ReadTitledPairs(std::string_view("Fc=1 - 1_X\tFc=1 - 1_Y\n"), beyond, context));
  EXPECT_TRUE(PreloadIntact());
}

TEST_F(TitledPairs, RefusesANulByteAnywhereBeforeTouchingTheStore) {
  // In the titles, in the first and the last data line, and as the very last byte; in a
  // table long enough to be read on two threads too.
  std::string data;
  for (int i = 0; i < 100'000; ++i) data += std::to_string(i) + ".5\t" + std::to_string(i) + "\r\n";
  const std::string titles = Titles({{1, 7}});
  const std::string shortTable = titles + "0\t1\r\n1\t2\r\n";
  const std::string longTable = titles + data;
  for (const std::string* table : {&shortTable, &longTable}) {
    // The NUL is placed inside the titles, at the first data byte, within the first data line,
    // halfway, three bytes from the end, and after the last byte.
    for (const size_t at : {size_t{3}, titles.size(), titles.size() + 4, table->size() / 2,
                            table->size() - 3, table->size()}) {
      SCOPED_TRACE(std::to_string(table->size()) + " bytes, NUL at " + std::to_string(at));
      std::string text = *table;
      // When the position equals the size, the NUL is appended rather than written over a
      // character, so the table stays whole before it.
      if (at == text.size()) {
        text += '\0';
      } else {
        text[at] = '\0';
      }
      host.messages.clear();
      // Each pass preloads afresh, so PreloadIntact judges only this one read.
      PreloadOneCurve();
      EXPECT_FALSE(ReadTitledPairs(Write(text), context));
      EXPECT_EQ(OnlyMessage(), "Unreadable format");
      EXPECT_TRUE(PreloadIntact());
    }
  }
}

}  // namespace
}  // namespace delvorin::testing
