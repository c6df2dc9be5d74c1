// Binding graphs to the Result page's descriptions, on a page made by hand: one sensorgram
// graph and one affinity graph over a small result slot.
#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/flags.h"
#include "support/qt_test_app.h"
#include "support/recording_host.h"
#include "ui/plot/result_graph_binding.h"
#include "ui/result_hand_page.h"

namespace delvorin {
namespace {

class ResultGraphBindingTest : public testing::QtAppTest {
 protected:
  ResultGraphBindingTest() { testing::MakeHandResultPage(a); }

  testing::RecordingHost host;
  Analysis a{host};
};

TEST_F(ResultGraphBindingTest, GraphTakesItsKindTitleCellAndOwnFlags) {
  PlotGraph graph;
  // A graph that was a trend graph before is turned into the affinity graph it now shows.
  graph.SetTrendPlot(true);
  BindResultGraph(graph, a, 1, nullptr);
  EXPECT_TRUE(graph.IsKdPlot);
  EXPECT_FALSE(graph.IsTrendPlot);
  EXPECT_FALSE(graph.IsResidualPlot);
  EXPECT_TRUE(graph.IsNormPlot);
  EXPECT_EQ(graph.Type(), gtBoundNorm);
  EXPECT_EQ(graph.CompFcNum, 2);
  EXPECT_EQ(graph.PlotTitle, "2 - Fc 2");
  EXPECT_TRUE(graph.CanSelect);
  EXPECT_TRUE(graph.ShowAllPoints);
  EXPECT_EQ(graph.Data().CurveFlags, a.Page.Result.Graphs[1].CurveFlags.data());
  EXPECT_EQ(graph.Data().Y, a.Store.Slot(StageResult).YData.data());
  // Every curve of the slot is named; the legend lists the shown records only.
  EXPECT_EQ(graph.CurveNames.size(), 4u);
  ASSERT_EQ(graph.LegendItems.size(), 1u);
  EXPECT_EQ(graph.LegendItems[0].Entry.Curve, 3);  // the larger response of the pair

  BindResultGraph(graph, a, 0, nullptr);
  EXPECT_FALSE(graph.IsKdPlot);
  EXPECT_FALSE(graph.IsNormPlot);
  EXPECT_TRUE(graph.ShowModels);
  EXPECT_TRUE(graph.ZeroModels);
  EXPECT_FALSE(graph.NormalizeModels);
  EXPECT_EQ(graph.Type(), gtCurve);
  ASSERT_EQ(graph.LegendItems.size(), 2u);
  EXPECT_EQ(graph.LegendItems[0].Entry.Curve, 0);
  EXPECT_EQ(graph.LegendItems[1].Entry.Curve, 1);
}

TEST_F(ResultGraphBindingTest, TypeRecordThenStoredRecordsOfTheCellInListOrder) {
  TGraphPropData& type = a.GraphProps.ResultTypeProps[gtCurve];
  type.CurveWidth = 2;
  type.AxisWidth = 2;
  type.XTitle = "type";
  auto stored = [](int cell, GraphType t, int curveWidth, std::string title) {
    TGraphPropData r;
    r.CompFcNum = cell;
    r.Type = t;
    r.CurveWidth = curveWidth;
    r.AxisWidth = 4;
    r.XTitle = std::move(title);
    return r;
  };
  a.Page.Result.StoredResultProps = {
      stored(2, gtCurve, 3, "first"), stored(7, gtCurve, 5, "cell 7"),
      stored(2, gtBound, 9, "affinity"), stored(2, gtCurve, 6, "last")};
  PlotGraph graph;
  BindResultGraph(graph, a, 0, nullptr);
  EXPECT_EQ(graph.CurveWidth, 6);
  EXPECT_EQ(graph.AxisWidth, 4);
  EXPECT_EQ(graph.XTitle, "last");

  // Without a stored record of its own the graph looks as its type record says.
  a.Page.Result.StoredResultProps.pop_back();
  a.Page.Result.StoredResultProps.erase(a.Page.Result.StoredResultProps.begin());
  BindResultGraph(graph, a, 0, nullptr);
  EXPECT_EQ(graph.CurveWidth, 2);
  EXPECT_EQ(graph.AxisWidth, 2);
  EXPECT_EQ(graph.XTitle, "type");
}

TEST_F(ResultGraphBindingTest, MissingGraphOrShortFlagsBindNothing) {
  PlotGraph graph;
  BindResultGraph(graph, a, 0, nullptr);
  ASSERT_TRUE(graph.HasData());
  BindResultGraph(graph, a, 2, nullptr);  // no third graph
  EXPECT_FALSE(graph.HasData());
  a.Page.Result.Graphs[0].CurveFlags.pop_back();  // flags that do not cover the slot
  BindResultGraph(graph, a, 0, nullptr);
  EXPECT_FALSE(graph.HasData());
  a.Store.FreeStagesFrom(StageResult);
  BindResultGraph(graph, a, 1, nullptr);
  EXPECT_FALSE(graph.HasData());
  EXPECT_TRUE(graph.InsetTable.Empty());
}

TEST(AssignPrintGrid, CopiesCellsLinesAndTitleKeepingEmptyColumnsInPlace) {
  TableText table;
  table.Title = "KD";
  table.OuterLines = false;
  table.AddCell(0, "Name");
  table.AddCell(0, "A");
  table.AddCell(2, "K^D");
  table.AddCell(2, "5nM");
  table.AddCell(2, "6nM");
  TPrintGrid grid;
  grid.AddCell(4, "stale");
  AssignPrintGrid(grid, table);
  EXPECT_EQ(grid.Title, "KD");
  EXPECT_FALSE(grid.OuterLines);
  EXPECT_TRUE(grid.InnerLines);
  ASSERT_EQ(grid.ColumnCount(), 3);
  EXPECT_EQ(grid.RowCount(0), 2);
  EXPECT_EQ(grid.RowCount(1), 0);
  EXPECT_EQ(grid.RowCount(2), 3);
  EXPECT_EQ(grid.Cell(2, 0), "K^D");
  EXPECT_EQ(grid.Cell(2, 2), "6nM");

  AssignPrintGrid(grid, TableText{});
  EXPECT_TRUE(grid.Empty());
}

}  // namespace
}  // namespace delvorin
