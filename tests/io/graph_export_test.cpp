// The data export of binding and trend graphs, the save dialog's texts, and what is left out
// (curves another graph draws, graphs without points).
#include "io/graph_export.h"

#include <gtest/gtest.h>

#include "support/hand_result.h"

namespace delvorin::testing {
namespace {

using GraphExport = ResultExportTest;

TEST_F(GraphExport, BindingBlocksGoFlowCellByFlowCellWithTheExcludedColumnOnlyWhereNeeded) {
  SetAnalytes(2);
  // Records in a mixed order: the blocks still come Fc 1 A, Fc 1 B, Fc 2 A, Fc 2 B.
  const int r0 = AddRecord(0, 2e-7, 12.345, 1, 2, 2);
  const int r1 = AddRecord(1, 1e-7, 5.0, 2, 1, 2);
  const int r2 = AddRecord(2, 1e-8, 1.5, 3, 1, 1);
  const int r3 = AddRecord(3, 3e-8, 2.5, 4, 2, 1);
  const int r4 = AddRecord(4, 4e-8, 7.25, 5, 1, 2);
  BuildResult();
  const int g = AddGraph(ResultKind::Affinity, {r0, r1, r2, r3, r4}, {r4});
  Graph(g).Title = "Affinity";

  const std::string text = GraphDataFileText(a, g, kTextFileType, "250101");
  EXPECT_EQ(text,
            "A\nConc (M)\tResponse (RU)\n1.000e-8\t1.50\n\n"
            "B\nConc (M)\tResponse (RU)\n3.000e-8\t2.50\n\n"
            "A\nConc (M)\tResponse (RU)\tExcluded\n1.000e-7\t5.00\t \n4.000e-8\t7.25\tX\n\n"
            "B\nConc (M)\tResponse (RU)\n2.000e-7\t12.35\n\n");
  // "Copy data" of a binding graph is the same text.
  EXPECT_EQ(CopyGraphDataText(a, g), text);
}

TEST_F(GraphExport, BindingBlocksCarryTheFitOfFlowCellsWhoseFitIsOn) {
  SetAnalytes(1);
  const int r0 = AddRecord(0, 1e-7, 5.0, 1, 1, 1);
  const int r1 = AddRecord(1, 1e-7, 6.0, 1, 1, 2);
  BuildResult();
  const int g = AddGraph(ResultKind::Affinity, {r0, r1});
  a.Page.Affinity.Settings(2).AffinityFitOn = true;
  const std::vector<std::string> lines = Lines(GraphDataFileText(a, g, 1, "250101"));
  // Flow cell 1 has no fit line; flow cell 2's fit has no record to show: its texts are
  // "---", and a second site is only written when there is one.
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "Conc (M)\tResponse (RU)", "1.000e-7\t5.00", "",
                                             "A", "Conc (M)\tResponse (RU)", "1.000e-7\t6.00",
                                             "KD\t---\tRmax\t---", ""}));
}

TEST_F(GraphExport, TrendFileGroupsEqualConcentrationsAndCopyKeepsRecordOrder) {
  SetAnalytes(1);
  const int r0 = AddRecord(0, 1e-8, 3.0, 1, 1, 1);
  const int r1 = AddRecord(1, 1e-7, 9.0, 2, 1, 1);
  const int r2 = AddRecord(2, 1e-8, 3.5, 3, 1, 1);
  const int other = AddRecord(3, 1e-8, 4.0, 4, 1, 2);
  BuildResult();
  const int g = AddGraph(ResultKind::Trend, {r0, r1, r2, other});

  EXPECT_EQ(GraphDataFileText(a, g, 1, "250101"),
            "Inj\tFc\tAnalyte\tConc (M)\tResponse (RU)\n"
            "1\t1\tA\t1.000e-8\t3.00\n"
            "3\t1\tA\t1.000e-8\t3.50\n"
            "2\t1\tA\t1.000e-7\t9.00\n"
            "4\t2\tA\t1.000e-8\t4.00\n\n");
  EXPECT_EQ(
      CopyGraphDataText(a, g),
      "A\nInj\tConc (M)\tResponse (RU)\n1\t1.000e-8\t3.00\n2\t1.000e-7\t9.00\n3\t1.000e-8\t3.50\n\n"
      "A\nInj\tConc (M)\tResponse (RU)\n4\t1.000e-8\t4.00\n\n");
}

TEST_F(GraphExport, LeavesOutCurvesOfOtherGraphsRecordsOutsideTheTablesAndEmptyGraphs) {
  SetAnalytes(1);
  const int mine = AddRecord(0, 1e-7, 5.0, 1, 1, 1);
  const int theirs = AddRecord(1, 2e-7, 6.0, 2, 1, 1);
  const int unknownAnalyte = AddRecord(2, 3e-7, 7.0, 3, 2, 1);
  const int noFlowCell = AddRecord(3, 4e-7, 8.0, 4, 1, 0);
  BuildResult();
  const int g = AddGraph(ResultKind::Affinity, {mine, unknownAnalyte, noFlowCell});
  AddGraph(ResultKind::Affinity, {theirs});
  EXPECT_EQ(GraphDataFileText(a, g, 1, "250101"), "A\nConc (M)\tResponse (RU)\n1.000e-7\t5.00\n\n");

  const int empty = AddGraph(ResultKind::Trend, {});
  EXPECT_EQ(GraphDataFileText(a, empty, 1, "250101"), "");
  EXPECT_EQ(CopyGraphDataText(a, empty), "");
  EXPECT_EQ(GraphDataFileText(a, 99, 1, "250101"), "");
  EXPECT_EQ(CopyGraphDataText(a, -1), "");
}

TEST_F(GraphExport, NothingIsWrittenWithoutResultData) {
  // Graph descriptions left behind without StageResult export nothing.
  a.Page.Result.Graphs.resize(1);
  a.Page.Result.Graphs[0].CurveFlags.assign(3, 0);
  EXPECT_EQ(GraphDataFileText(a, 0, 1, "250101"), "");
  EXPECT_EQ(CopyGraphDataText(a, 0), "");
}

TEST_F(GraphExport, DialogTitleAndFileTypesFollowTheGraphKind) {
  ResultGraphSpec binding;
  binding.Title = "Affinity";
  binding.IsKdPlot = true;
  EXPECT_EQ(SaveGraphDialogTitle(binding), "Save Affinity data");
  using Types = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(SaveGraphFileTypes(binding), (Types{{"Binding data files (*.txt)", "*.txt"}}));
  ResultGraphSpec trend;
  trend.IsTrendPlot = true;
  EXPECT_FALSE(IsSensorgramExport(trend));
  EXPECT_EQ(SaveGraphFileTypes(trend).size(), 1u);
  ResultGraphSpec residual;  // sensorgram residuals are written as sensorgrams
  residual.IsResidualPlot = true;
  residual.Title = "2 - Fc 2";
  EXPECT_TRUE(IsSensorgramExport(residual));
  EXPECT_EQ(SaveGraphDialogTitle(residual), "Save 2 - Fc 2 data");
  EXPECT_EQ(SaveGraphFileTypes(residual), (Types{{"Delvorin text files (*.txt)", "*.txt"},
                                                 {"Biosensor data files (*.txt)", "*.txt"}}));
}

}  // namespace
}  // namespace delvorin::testing
