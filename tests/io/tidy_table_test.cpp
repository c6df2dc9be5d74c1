// Long ("tidy") tables: which first lines choose them, how their rows fall into curves and
// injections, the peer tool's simulations they were made for, and damaged and hostile files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "io/format_detection.h"
#include "io/reader_fixture.h"
#include "io/text_dispatch.h"
#include "io/text_file.h"
#include "io/tidy_table.h"

namespace delvorin::testing {
namespace {

const std::string kData = std::string(DELVORIN_TEST_DATA) + "/";

// The loader's road: the reader the first line chooses, on the whole text.
class TidyTable : public ReaderTest {
 protected:
  TextReadResult Load(std::string_view text) {
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    chosen = ChooseReader(firstLine).kind;
    return ReadTextTable(ChooseReader(firstLine), text, context);
  }
  TextReadResult LoadFile(const std::string& path) {
    const auto text = ReadTextFile(path, size_t{1} << 26);
    EXPECT_TRUE(text.has_value()) << path;
    return text ? Load(*text) : TextReadResult::Failed;
  }
  int Curves() const { return store.Raw().CurveCount; }
  const StepSchedule& Steps(int c) const { return store.Info().FileSteps[static_cast<size_t>(c)]; }
  std::vector<int> Counts() const {
    std::vector<int> counts;
    for (int c = 0; c < Curves(); ++c) counts.push_back(Count(c));
    return counts;
  }

  ReaderKind chosen = ReaderKind::BarePairs;
};

TEST(TidyDetection, LongTablesAreChosenAndPairTablesKeepTheirReaders) {
  const std::pair<std::string, ReaderKind> cases[] = {
      {"\"Time\",\"Signal\",\"Smax\",\"Analyte_concentration_micromolar_constant\"",
       ReaderKind::TidyTable},
      {"\xEF\xBB\xBFtime,response,cycle", ReaderKind::TidyTable},
      {"Time (s)\tRU\tFlow cell\r", ReaderKind::TidyTable},
      {"t,y,FC", ReaderKind::TidyTable},  // "FC" would otherwise choose the titled pairs
      // A time, a response and nothing a long table names: no long table.
      {"Time,Signal,Smax", ReaderKind::CommaHeadedPairs},
      {"Time\tResponse\tExtra", ReaderKind::HeadedPairs},
      // Pair tables: the time title repeats, or two titles make one pair.
      {"time (s), 9.375000,time (s), 18.750000", ReaderKind::CommaHeadedPairs},
      {"Time,Response", ReaderKind::CommaHeadedPairs},
      {"Time\tResponse", ReaderKind::HeadedPairs},
      {"Time\tResponse\t", ReaderKind::HeadedPairs},
      {"Time\tFc=1 Resp", ReaderKind::TitledPairs},
      {"Fc=1-13_X,Fc=1-13_Y", ReaderKind::CommaTitledPairs},
      // Columns of a long table, but no time or no response: the result tables.
      {"Cycle number,Channel,Analyte", ReaderKind::CommaHeadedPairs},
      {"Cycle: 5  cd16  2 nM_X\tCycle: 5  cd16  2 nM_Y", ReaderKind::HeadedPairs},
  };
  for (const auto& [line, kind] : cases) EXPECT_EQ(ChooseReader(line).kind, kind) << line;
  EXPECT_STREQ(ReaderName(ReaderKind::TidyTable), "ReadTidyTable");
}

TEST(TidyHeaderTitles, ColumnsAndConcentrationUnitFromTheTitles) {
  struct Case {
    std::string line;
    int time, response, concentration, cycle, flowCell;
    double molar;
  };
  const Case cases[] = {
      {"Time,Signal,Smax,Analyte_concentration_micromolar_constant,Cycle", 0, 1, 3, 4, -1, 1e-6},
      {"FC,Conc (nM),RU,T", 3, 2, 1, -1, 0, 1e-9},
      {"Response\tConcentration [\xC2\xB5M]\tflow_cell\tTIME\tcurve", 3, 0, 1, 4, 2, 1e-6},
      {"time,y,conc,channel,sensor", 0, 1, 2, 4, 3, 1},
      {"time,y,conc uM,Y,time", 0, 1, 2, -1, -1, 1e-6},  // the first of each kind
      {"time,y,c_pM", 0, 1, -1, -1, -1, 1},              // "c" names no concentration
      {"time,y,concentration (mM)", 0, 1, 2, -1, -1, 1e-3},
      // The program's own export titles, with their units, in molar amounts.
      {"Inj\tFc\tTime (s)\tConc (M)\tResponse (RU)", 2, 4, 3, -1, 1, 1},
  };
  for (const Case& c : cases) {
    const TidyHeader h = ReadTidyHeader(c.line);
    EXPECT_EQ(h.Time, c.time) << c.line;
    EXPECT_EQ(h.Response, c.response) << c.line;
    EXPECT_EQ(h.Concentration, c.concentration) << c.line;
    EXPECT_EQ(h.Cycle, c.cycle) << c.line;
    EXPECT_EQ(h.FlowCell, c.flowCell) << c.line;
    EXPECT_EQ(h.MolarPerUnit, c.molar) << c.line;
  }
}

TEST_F(TidyTable, CurvesBreakWhereTheTimeGoesBackOrTheFlowCellOrCycleChanges) {
  struct Case {
    const char* text;
    std::vector<int> points, flowCells, injections;
  };
  const Case cases[] = {
      // The time going back (equal times do not).
      {"time,signal,fc\n0,1,1\n1,2,1\n1,3,1\n0,4,1\n1,5,1\n", {3, 2}, {1, 1}, {1, 2}},
      // The cycle changing on a running time axis (a run-time export).
      {"time,signal,cycle\n0,1,7\n1,1,7\n2,1,9\n3,1,9\n", {2, 2}, {1, 1}, {1, 2}},
      // Flow cells 1 and 2 of the same cycles share their injections; "5" is none we have.
      {"time,signal,fc,cycle\n0,1,Fc1,3\n1,1,Fc1,3\n0,1,Fc1,4\n0,1,Fc2,3\n1,1,Fc2,3\n0,1,5,4\n",
       {2, 1, 2, 1},
       {1, 1, 2, 0},
       {1, 2, 1, 2}},
      // Rows of two flow cells interleaved, sample by sample.
      {"time,signal,fc\n0,1,1\n0,2,2\n1,3,1\n1,4,2\n2,5,1\n0,6,2\n",
       {3, 2, 1},
       {1, 2, 2},
       {1, 1, 2}},
      // Without a cycle column the n-th curve of each flow cell shares injection n.
      {"time,signal,channel\n0,1,2\n1,1,2\n0,1,2\n0,1,3\n", {2, 1, 1}, {2, 2, 3}, {1, 2, 1}},
      // Injections numbered as cycles on one time axis, buffer between: one curve...
      {"time,signal,conc,cycle\n0,0,1,1\n1,0,0,1\n2,0,2,2\n3,0,0,2\n", {4}, {1}, {1}},
      // ...but a cycle that starts with buffer, or without buffer before it, is a curve.
      {"time,signal,conc,cycle\n0,0,1,1\n1,0,0,1\n2,0,0,2\n3,0,2,2\n", {2, 2}, {1, 1}, {1, 2}},
      {"time,signal,conc,cycle\n0,0,1,1\n1,0,1,1\n2,0,2,2\n3,0,0,2\n", {2, 2}, {1, 1}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(Load(c.text), TextReadResult::Read);
    EXPECT_EQ(chosen, ReaderKind::TidyTable);
    EXPECT_EQ(Counts(), c.points);
    EXPECT_EQ(store.Info().FlowCell, c.flowCells);
    EXPECT_EQ(store.Info().Injection, c.injections);
    EXPECT_TRUE(host.messages.empty());
  }
}

TEST_F(TidyTable, ConcentrationStepsOnOneTimeAxisGiveTheCurvesSteps) {
  // Tab-separated, nM, no cycle column; a row without a concentration keeps the one before,
  // and the table ends during the last injection.
  const char* text =
      "Time\tResponse\tConc (nM)\n"
      "0\t0\t0\n10\t0.1\t5\n20\t0.2\t\n30\t0.1\t0\n40\t0.3\t20\n50\t0.5\t40\n60\t0.4\t0\n"
      "70\t0.6\t80\n80\t0.7\t80\n";
  std::vector<std::pair<double, double>> recorded;
  context.SetInjection = [&recorded](double start, double end) {
    recorded.emplace_back(start, end);
  };
  ASSERT_EQ(Load(text), TextReadResult::Read);
  ASSERT_EQ(Curves(), 1);
  EXPECT_EQ(Count(0), 9);
  // The run's injection is the first step.
  EXPECT_EQ(recorded, (std::vector<std::pair<double, double>>{{10, 30}}));
  EXPECT_DOUBLE_EQ(store.Info().Concentration[0], 80e-9);
  const StepSchedule& steps = Steps(0);
  ASSERT_EQ(steps.Count, 4);
  const double expected[4][3] = {{10, 30, 5e-9}, {40, 50, 20e-9}, {50, 60, 40e-9}, {70, 80, 80e-9}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(steps.Steps[static_cast<size_t>(k)].Start, expected[k][0]) << k;
    EXPECT_EQ(steps.Steps[static_cast<size_t>(k)].End, expected[k][1]) << k;
    EXPECT_DOUBLE_EQ(steps.Steps[static_cast<size_t>(k)].Concentration, expected[k][2]) << k;
  }

  // A constant column, or one injection per curve: the curve's concentration, no steps; the
  // first injection that ends before its curve is the run's.
  recorded.clear();
  ASSERT_EQ(Load("time,signal,conc\n0,0,3\n1,0,3\n0,0,0\n1,0,6\n2,0,0\n"), TextReadResult::Read);
  ASSERT_EQ(Curves(), 2);
  EXPECT_EQ(store.Info().Concentration, (std::vector<double>{3, 6}));
  EXPECT_TRUE(Steps(0).Empty());
  EXPECT_TRUE(Steps(1).Empty());
  EXPECT_EQ(recorded, (std::vector<std::pair<double, double>>{{1, 2}}));
  recorded.clear();
  ASSERT_EQ(Load("time,signal,conc\n0,0,3\n1,0,3\n0,0,6\n1,0,6\n"), TextReadResult::Read);
  EXPECT_TRUE(recorded.empty());
}

TEST_F(TidyTable, PeerSingleCycleExcerptIsOneCurveOfEightSteps) {
  ASSERT_EQ(LoadFile(kData + "tidy/single_cycle_excerpt.csv"), TextReadResult::Read);
  EXPECT_EQ(chosen, ReaderKind::TidyTable);
  ASSERT_EQ(Curves(), 1);
  EXPECT_EQ(Count(0), 376);
  EXPECT_EQ(Points(0).back(), std::make_pair(7200.0, 0.00200925350293305));
  EXPECT_DOUBLE_EQ(store.Info().Concentration[0], 0.1e-6);
  const StepSchedule& steps = Steps(0);
  ASSERT_EQ(steps.Count, 8);
  double concentration = 0.000400904779867739e-6;
  for (int k = 0; k < 8; ++k) {
    const InjectionStep& step = steps.Steps[static_cast<size_t>(k)];
    EXPECT_EQ(step.Start, 900.0 * k) << k;
    EXPECT_EQ(step.End, 900.0 * k + 300) << k;
    EXPECT_NEAR(step.Concentration, concentration, 1e-9 * concentration) << k;
    concentration *= 2.2;
  }
}

TEST_F(TidyTable, PeerTwoStateExcerptReadsAsEightCurvesOfOneInjection) {
  ASSERT_EQ(LoadFile(kData + "kinetics/two_state_peer_excerpt.csv"), TextReadResult::Read);
  ASSERT_EQ(Curves(), 8);
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_DOUBLE_EQ(store.Info().Concentration[0], 0.00400904779867739e-6);
  // Every 15 s of each 900 s curve (and the rows at 300 s), whatever the first row's time.
  for (int c = 0; c < 8; ++c) {
    EXPECT_TRUE(Steps(c).Empty()) << c;
    EXPECT_LT(Points(c).front().first, 15) << c;
    EXPECT_GT(Points(c).back().first, 885) << c;
  }
}

TEST_F(TidyTable, HostileTablesAreRefusedOrReadWithWhatTheyLeftOutCounted) {
  struct Case {
    std::string text;
    const char* message;      // "" when read
    std::vector<int> points;  // of the curves read
    std::vector<int64_t> notNumbers;
  };
  std::string manyCurves = "time,signal,cycle\n";
  for (int i = 0; i <= kMaxTidyCurves; ++i) manyCurves += "0,1," + std::to_string(i) + "\n";
  std::string manySteps = "time,signal,conc\n";
  for (int i = 0; i < 2 * (kMaxSteps + 1); ++i)
    manySteps += std::to_string(i) + ",0," + (i % 2 ? "0" : "1") + "\n";
  const Case cases[] = {
      {"1,2,3\n4,5,6\n", "Unreadable format", {}, {}},            // no title line
      {"time,conc,cycle\n0,1,1\n", "Unreadable format", {}, {}},  // no response
      {"time\n0\n1\n", "Unreadable format", {}, {}},              // one column
      {"time,signal,cycle\n", "Poorly formated file", {}, {}},    // titles alone
      {"time,signal,cycle\nNaN,1,1\n", "Poorly formated file", {}, {}},
      {manyCurves, "Unreadable format", {}, {}},
      // NaN times and responses: no point, counted; ragged rows: what they hold.
      {"time,signal,cycle\n0,1,1\nNaN,2,1\n2,nan,1\n3\n4,5\n5,,1\n6,7,1,extra\n", "", {3}, {2}},
      // Numbers beyond any flow cell, cycle or count: the row is read, the flow cell none.
      {"time,signal,fc,cycle\n1e300,1,99999999999999999999,1e999\n1e300,2,99999999999999999999,"
       "1e999\n",
       "",
       {2},
       {}},
      {manySteps, "", {42}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    host.messages.clear();
    context.Notes = {};
    const bool read = ReadTidyTableText(c.text, context);
    EXPECT_EQ(read, c.message[0] == '\0');
    if (!read) {
      EXPECT_EQ(OnlyMessage(), c.message);
      continue;
    }
    EXPECT_EQ(Counts(), c.points);
    EXPECT_EQ(context.Notes.notNumbers, c.notNumbers);
    EXPECT_TRUE(host.messages.empty());
  }
  // The last case: more injections than a curve can hold are read as one, and said so.
  EXPECT_TRUE(Steps(0).Empty());
  ASSERT_EQ(context.Notes.leftOut.size(), 1u);
  EXPECT_NE(context.Notes.leftOut[0].find("21 injections"), std::string::npos);
  // A flow cell beyond the program's belongs to none.
  ASSERT_TRUE(ReadTidyTableText("time,signal,fc\n0,1,99999999999999999999\n1,1,x\n", context));
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{0, 0}));
}

}  // namespace
}  // namespace delvorin::testing
