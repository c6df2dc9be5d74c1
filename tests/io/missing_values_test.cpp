// Cells that are not numbers ("NaN" as pandas writes a missing value, "inf", "-", a damaged
// "1.5e") give no point in any text table reader, never a point at 0, and the read counts
// them per curve so that the load can say what it left out.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "io/comma_tables.h"
#include "io/data_cell.h"
#include "io/load_notes.h"
#include "io/reader_fixture.h"
#include "io/text_readers.h"

namespace delvorin::testing {
namespace {

using textscan::PointRead;

TEST(ReadDataNumber, TakesDecimalsWithUnitsAndRefusesEverythingElse) {
  const std::pair<const char*, double> numbers[] = {
      {"12.5", 12.5},      {"-0.00042", -0.00042},
      {"1,5", 1.5},        {"+3", 3},
      {",5", 0.5},         {"-.5e3", -500},
      {"2.5E-07", 2.5e-7}, {"12.5s", 12.5},
      {"3RU", 3},          {"5.", 5},
      {"1e-3", 1e-3},      {"123456789012345678901234", 1.2345678901234568e23}};
  for (const auto& [text, expected] : numbers) {
    double v = -7;
    EXPECT_TRUE(textscan::ReadDataNumber(text, v)) << text;
    EXPECT_DOUBLE_EQ(v, expected) << text;
  }
  for (const char* text : {"NaN",      "nan", "-nan", "inf",  "-inf", "Infinity", "1e999", "-1e999",
                           "-",        "+",   "abc",  "1.5e", "2E",   "1.5e+",    "0x10",  "1.2.3",
                           "12.35(2)", "",    ".",    "e5",   "5 6",  "1,234.5"}) {
    double v = -7;
    EXPECT_FALSE(textscan::ReadDataNumber(text, v)) << text;
    EXPECT_EQ(v, -7) << text;
  }
}

TEST(ReadPoint, EmptyCellsAndLabelsGiveNoPointOtherTextIsCounted) {
  struct Case {
    const char* time;
    const char* response;
    PointRead read;
  };
  const Case cases[] = {
      {"1", "2", PointRead::Point},         {"", "2", PointRead::Absent},  // no time written
      {"1", "", PointRead::Absent},          // a shorter curve's empty cell
      {"Start1", "360", PointRead::Absent},  // a set-up row
      {"s", "RU", PointRead::Absent},        // a second title row
      {"1", "NaN", PointRead::NotNumber},   {"1", "nan", PointRead::NotNumber},
      {"1", "inf", PointRead::NotNumber},   {"1", "1e999", PointRead::NotNumber},
      {"1", "-", PointRead::NotNumber},     {"1", "abc", PointRead::NotNumber},
      {"1", "1.5e", PointRead::NotNumber},  {"1", "0x10", PointRead::NotNumber},
      {"NaN", "2", PointRead::NotNumber},   {"NA", "2", PointRead::NotNumber},
      {"-", "2", PointRead::NotNumber},     {"1.5e", "2", PointRead::NotNumber},
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    EXPECT_EQ(textscan::ReadPoint(c.time, c.response, x, y), c.read)
        << c.time << " | " << c.response;
  }
}

class MissingValues : public ReaderTest {};

TEST_F(MissingValues, EveryTextReaderLeavesOutAndCountsCellsThatAreNotNumbers) {
  // Curve 1 of each table has two good points around three damaged ones; curve 2 one good
  // point, a label row and an empty cell (neither of which is counted).
  struct Case {
    const char* name;
    std::string text;
    bool (*read)(std::string_view, ReadContext&);
  };
  const Case cases[] = {
      {"headed",
       "T_X\tR_Y\tT_X\tR_Y\n0\t1.5\t0\t2\n1\tNaN\ts\tRU\n2\t0x10\t\t\n3\t1.5e\t\t\n4\t2.5\t\t\n",
       ReadHeadedPairsText},
      {"bare", "0\t1.5\t0\t2\n1\tNaN\ts\tRU\n2\t0x10\t\t\n3\t1.5e\t\t\n4\t2.5\t\t\n",
       ReadBarePairsText},
      {"comma", "T,R,T,R\n0,1.5,0,2\n1,NaN,s,RU\n2,0x10,,\n3,1.5e,,\n4,2.5,,\n",
       ReadCommaHeadedPairsText},
      {"keyed",
       "Vers 3.41 Data\nTime1\tData1\tTime2\tData2\n0\t1.5\t0\t2\n1\tNaN\ts\tRU\n2\t0x10\t\t\n"
       "3\t1.5e\t\t\n4\t2.5\t\t\n",
       ReadKeyedTableText},
      {"multi-channel",
       "Vers 3.43 Data Simulation\nTime1\tData1\tSimulation1\tTime2\tData2\tSimulation2\n"
       "0\t1.5\t9\t0\t2\t9\n1\tNaN\t9\ts\tRU\t9\n2\t0x10\t9\t\t\t\n3\t1.5e\t9\t\t\t\n"
       "4\t2.5\t9\t\t\t\n",
       [](std::string_view t, ReadContext& c) { return ReadMultiChannelTableText(t, 3, c); }},
      {"roi", "Time\tROI1\tROI2\t\n0\t1.5\t2\n0.5\tNaN\t\n1\t0x10\t\n1.5\t1.5e\t\n2\t2.5\t\n\n",
       ReadRoiBlocksText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context.Notes = {};
    ASSERT_TRUE(c.read(c.text, context));
    EXPECT_EQ(store.Raw().PointCount, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(store.Raw().Y(0)[1], 2.5);  // the next good point, not a 0 or a 10
    // Counted for curve 1 only (the counts may stop at the last curve that has one).
    ASSERT_FALSE(context.Notes.notNumbers.empty());
    EXPECT_EQ(context.Notes.notNumbers[0], 3);
    EXPECT_EQ(std::accumulate(context.Notes.notNumbers.begin(), context.Notes.notNumbers.end(),
                              int64_t{0}),
              3);
    EXPECT_TRUE(host.messages.empty());  // the loader tells, once the load has succeeded
  }
}

TEST_F(MissingValues, ATableReadOnTwoThreadsCountsAsReadInOrder) {
  // Over a megabyte of lines, so that the second half is read on a thread of its own; one
  // NaN in each half.
  std::string text = "T_X\tR_Y\n";
  const int lines = 120000;
  for (int i = 0; i < lines; ++i)
    text += std::to_string(i) + "\t" + (i == 10 || i == lines - 10 ? "NaN" : "1.2500000") + "\n";
  ASSERT_TRUE(ReadHeadedPairsText(text, context));
  EXPECT_EQ(store.Raw().PointCount[0], lines - 2);
  EXPECT_EQ(context.Notes.notNumbers, (std::vector<int64_t>{2}));
}

TEST(LoadNotes, NameTheFileTheCurvesAndTheirPoints) {
  LoadNotes notes;
  EXPECT_EQ(LoadNotesText(notes, "/d/run.txt"), "");
  notes.NotNumber(1);
  notes.NotNumber(4, 2);
  EXPECT_EQ(LoadNotesText(notes, "/d/run.txt"),
            "Some data of run.txt were left out; 3 points have a time or response that is not "
            "a number:\ncurve 2: 1 point\ncurve 5: 2 points");
  LoadNotes series;
  for (int i = 0; i < 14; ++i) series.leftOut.push_back("line " + std::to_string(i));
  const std::string text = LoadNotesText(series, "C:\\d\\s_001.frd");
  EXPECT_EQ(text.substr(0, 39), "Some data of s_001.frd were left out:\nl");
  EXPECT_NE(text.find("line 11\n(and 2 more)"), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
