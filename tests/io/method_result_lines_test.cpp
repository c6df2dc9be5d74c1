// The Result page's lines of the method file: the switches as letters, the graph records and
// the point labels, written and read.
#include <gtest/gtest.h>

#include <string>

#include "core/plot/graph_properties_text.h"
#include "io/method_lines_fixture.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

using MethodResultLines = MethodLinesTest;

std::string ResultLines(const Analysis& a) {
  std::string out;
  WriteResultLines(out, a);
  return out;
}

TEST_F(MethodResultLines, SwitchesAfterAResetAreLigandAndTime) {
  EXPECT_EQ(ResultLines(a), "ResultGraphs: LT\n\n");
  a.Page.Result.ShowLigand = false;
  a.Page.Result.ShowTrend = a.Page.Result.ShowResidual = a.Page.Result.ShowModel = true;
  EXPECT_EQ(ResultLines(a), "ResultGraphs: TDMR\n\n");
}

TEST_F(MethodResultLines, ResultGraphsLettersTurnTheirSwitchesOn) {
  EXPECT_TRUE(Read("ResultGraphs: AC\n").empty());
  const ResultPage& page = a.Page.Result;
  EXPECT_FALSE(page.ShowLigand);
  EXPECT_TRUE(page.ShowAnalyte);
  EXPECT_FALSE(page.ShowTime);
  EXPECT_TRUE(page.ShowConc);
  EXPECT_FALSE(page.ShowTrend || page.ShowModel || page.ShowResidual);
  // A file without the line keeps the start values; a reset brings them back.
  a.Reset();
  EXPECT_TRUE(Read("ShowAll: 0\n").empty());
  EXPECT_TRUE(a.Page.Result.ShowLigand);
  EXPECT_TRUE(a.Page.Result.ShowTime);
  EXPECT_FALSE(a.Page.Result.ShowAnalyte);
  // Every letter, in any order.
  Read("ResultGraphs: RMDCTAL\n");
  EXPECT_EQ(ResultGraphLetters(a.Page.Result), "LATCDMR");
}

TEST_F(MethodResultLines, PointLabelsWrapAfterTwentyEntriesAndReadBack) {
  std::vector<TestCurve> curves;
  for (int i = 0; i < 30; ++i)
    curves.push_back(SampledCurve(1 + i % 4, 1 + i / 4, 0, 1, 3, [](double t) { return t; }));
  ASSERT_TRUE(LoadCurves(a, curves));
  std::vector<int32_t>& flags = a.Store.Raw().CurveFlags;
  for (int c = 0; c < 25; ++c) flags[static_cast<size_t>(c)] |= ((c % 7) + 1) << 14;
  flags[25] |= 0x2;  // a colour, not a label mark
  const std::string text = ResultLines(a);
  const size_t at = text.find("PointLabels: 25\n");
  ASSERT_NE(at, std::string::npos);
  const std::string entries = text.substr(at + 16);
  const size_t firstEnd = entries.find('\n');
  const std::string first = entries.substr(0, firstEnd);
  const std::string second =
      entries.substr(firstEnd + 1, entries.find('\n', firstEnd + 1) - firstEnd - 1);
  EXPECT_EQ(std::count(first.begin(), first.end(), ':'), 20);
  EXPECT_EQ(std::count(second.begin(), second.end(), ':'), 5);
  EXPECT_EQ(first.substr(0, 8), "0:1 1:2 ");
  EXPECT_EQ(second, "20:7 21:1 22:2 23:3 24:4");
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");

  // Read into the same curves without their marks: the marks come back.
  std::vector<int32_t> expected = flags;
  for (int32_t& f : flags) f &= ~0x1c000;
  EXPECT_TRUE(Read(text + "FitOptions: 1 0 0\n").empty());
  EXPECT_EQ(flags, expected);
  EXPECT_TRUE(a.Page.Kinetics.DisplayPercentRmax);  // the line after the entries
}

TEST_F(MethodResultLines, PointLabelsOnlyForLoadedCurvesAndNoMoreThanThere) {
  // Curve 9 is not loaded; the count says 5 but two entries follow: the next line is a
  // setting line again.
  const std::vector<std::string> problems = Read("PointLabels: 5\n1:2 9:1\nFitOptions: 0 1 0\n");
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_EQ(a.Store.Raw().CurveFlags[1] & 0x1c000, 2 << 14);
  EXPECT_TRUE(a.Page.Kinetics.ShowZeroConc);
  // Without data loaded by the method, no curve is marked.
  Read("PointLabels: 1\n0:7\n", false);
  EXPECT_EQ(a.Store.Raw().CurveFlags[0] & 0x1c000, 0);
}

TEST_F(MethodResultLines, ResultPropsRecordsAreKeptInOrderAndTurnTheResultStageOn) {
  TGraphPropData first = DefaultGraphProperties(gtCurve);
  first.CompFcNum = 7;
  first.GraphTitle = "Fc 2";
  TGraphPropData second = DefaultGraphProperties(gtBound);
  second.CompFcNum = 2;
  second.InsetLines = {"one", "two"};
  a.Page.Result.StoredResultProps = {first, second};
  const std::string text = ResultLines(a);
  EXPECT_NE(text.find("ResultProps: 2\ncf:7\t"), std::string::npos);

  a.Reset();
  EXPECT_FALSE(a.Switch.ResultShown);
  EXPECT_TRUE(Read(text).empty());
  EXPECT_TRUE(a.Switch.ResultShown);
  const std::vector<TGraphPropData>& stored = a.Page.Result.StoredResultProps;
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].CompFcNum, 7);
  EXPECT_EQ(stored[0].GraphTitle, "Fc 2");
  EXPECT_EQ(stored[1].Type, gtBound);
  EXPECT_EQ(stored[1].InsetLines, second.InsetLines);
  // Written again: the same lines.
  EXPECT_EQ(ResultLines(a), text);

  // The window's records of the graphs as drawn go first when it has them.
  a.Page.Result.DrawnGraphProps = {second};
  EXPECT_NE(ResultLines(a).find("ResultProps: 1\ncf:2\t"), std::string::npos);
}

TEST_F(MethodResultLines, ResultPropsCountIsCappedByTheRecordsPresent) {
  std::string record;
  WriteGraphPropsText(record, DefaultGraphProperties(gtTrend));
  // Three announced, one whole record, then a record cut short by the next setting line.
  const std::string text =
      "ResultProps: 3\n" + record + "cf:5\tgt:3\nFitOptions: 1 1 0\nResultGraphs: D\n";
  const std::vector<std::string> problems = Read(text);
  EXPECT_EQ(problems.size(), 1u);
  ASSERT_EQ(a.Page.Result.StoredResultProps.size(), 1u);
  EXPECT_EQ(a.Page.Result.StoredResultProps[0].Type, gtTrend);
  EXPECT_TRUE(a.Page.Kinetics.ShowZeroConc);
  EXPECT_TRUE(a.Page.Result.ShowTrend);
  // A huge count with nothing after it reads nothing and ends.
  a.Reset();
  EXPECT_EQ(Read("ResultProps: 2000000000\n").size(), 0u);
  EXPECT_TRUE(a.Page.Result.StoredResultProps.empty());
}

}  // namespace
}  // namespace delvorin::testing
