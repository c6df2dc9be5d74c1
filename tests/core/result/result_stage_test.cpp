// Which curves the result stage gathers into which graph as the page's switches, the
// selectors and the hidden marks choose; the sections of StageResult; titles; when the
// graphs are reused and when they are made afresh.
#include "core/result/result_stage.h"

#include "core/flags.h"
#include "result_fixture.h"

namespace delvorin::testing {
namespace {

using K = ResultKind;

class ResultStage : public ResultTest {
 protected:
  // Every curve of StageResult is shown by exactly one graph.
  void ExpectEachCurveInOneGraph() {
    for (int c = 0; c < Result().CurveCount; ++c) EXPECT_EQ(Owners(c), 1) << "curve " << c;
  }
};

TEST_F(ResultStage, NothingIsBuiltUntilThePageIsShownAndAResetClearsIt) {
  Setup({{1, 1}, {2, 1}});
  EXPECT_FALSE(Result().Allocated());
  EXPECT_TRUE(Page().Graphs.empty());
  Show();
  EXPECT_TRUE(a.Switch.ResultShown);
  ASSERT_EQ(GraphCount(), 2);
  EXPECT_EQ(Result().CurveCount, 2);
  const int generation = Page().GraphGeneration;
  a.Page.Result.ExportFolder = "/data/exports";
  a.Page.Result.SensorgramFileType = 2;
  a.Reset();
  // Where the last export went is remembered for the whole run.
  EXPECT_EQ(Page().ExportFolder, "/data/exports");
  EXPECT_EQ(Page().SensorgramFileType, 2);
  EXPECT_FALSE(a.Switch.ResultShown);
  EXPECT_FALSE(Result().Allocated());
  EXPECT_TRUE(Page().Graphs.empty());
  // A window holding graphs of the old analysis sees that they are gone.
  EXPECT_GT(Page().GraphGeneration, generation);
}

TEST_F(ResultStage, StartSwitchesGiveOneNumberedSensorgramGraphPerFlowCell) {
  Setup({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
  Show();
  EXPECT_EQ(Titles(),
            (std::vector<std::string>{"1 - Lig 1", "2 - Lig 2", "3 - Lig 3", "4 - Lig 4"}));
  for (int g = 0; g < 4; ++g) {
    EXPECT_EQ(Graph(g).Kind, K::Sensorgram);
    EXPECT_EQ(Graph(g).Cell, g + 1);
    EXPECT_EQ(Graph(g).Type, gtCurve);
    EXPECT_EQ(LoadedShown(g), (std::vector<int>{g, g + 4}));
  }
  ExpectEachCurveInOneGraph();
  // Sensorgrams only: the bound and trend sections are empty and start at the end.
  EXPECT_EQ(Page().FirstBoundCurve, 8);
  EXPECT_EQ(Page().FirstTrendCurve, 8);
  // Time alone: one graph of every sensorgram, its title empty (a single graph is not
  // numbered).
  Letters("T");
  ASSERT_EQ(GraphCount(), 1);
  EXPECT_EQ(Graph(0).Title, "");
  EXPECT_EQ(Graph(0).Cell, 0);
  EXPECT_EQ(Shown(0).size(), 8u);
  // Affinity and trend graphs need the bound responses.
  Letters("TCD");
  EXPECT_EQ(Kinds(), (std::vector<K>{K::Sensorgram}));
}

TEST_F(ResultStage, AnalyteAndLigandSplitsWalkTheCellsAnalyteFirst) {
  // Injections 1 and 2 of analyte 1, 3 of analyte 2, on flow cells 1 and 2.
  Setup({{1, 1}, {2, 1}, {1, 2}, {2, 3}, {1, 3}}, {1, 1, 2}, 2);
  Show();
  Letters("LAT");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"1 - Lig 1: Analyte 1", "2 - Lig 2: Analyte 1",
                                                "3 - Lig 1: Analyte 2", "4 - Lig 2: Analyte 2"}));
  EXPECT_EQ(Graph(0).Cell, 6);
  EXPECT_EQ(Graph(3).Cell, 12);
  EXPECT_EQ(LoadedShown(0), (std::vector<int>{0, 2}));
  EXPECT_EQ(LoadedShown(3), (std::vector<int>{3}));
  ExpectEachCurveInOneGraph();
  Letters("AT");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"1 - Analyte 1", "2 - Analyte 2"}));
  EXPECT_EQ(LoadedShown(1), (std::vector<int>{3, 4}));
}

TEST_F(ResultStage, BoundSectionsFollowTheSensorgramsAndCarryTheResultMark) {
  Setup({{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}});
  BoundOn();
  FitAffinity(1);
  Show();
  Letters("LTCD");
  // Per flow cell: sensorgrams, affinity, trend.
  EXPECT_EQ(Kinds(), (std::vector<K>{K::Sensorgram, K::Affinity, K::Trend, K::Sensorgram,
                                     K::Affinity, K::Trend}));
  EXPECT_EQ(Page().FirstBoundCurve, 6);
  EXPECT_EQ(Page().FirstTrendCurve, 12);
  EXPECT_EQ(Result().CurveCount, 18);
  // Fitted flow cell 1 draws its records from slot 10, flow cell 2 from slot 9.
  EXPECT_TRUE(Graph(1).IsKdPlot);
  EXPECT_TRUE(Graph(5).IsTrendPlot);
  EXPECT_EQ(LoadedShown(1), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(LoadedShown(5), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(Result().PointCount[6], 9);
  EXPECT_DOUBLE_EQ(Result().X(6)[0], 10e-9);
  EXPECT_DOUBLE_EQ(Result().Y(6)[0], a.Store.Slot(StageAffinity).Y(0)[0]);
  ExpectEachCurveInOneGraph();
  for (const ResultGraphSpec& g : Page().Graphs)
    for (int c = 0; c < Result().CurveCount; ++c)
      EXPECT_EQ((g.CurveFlags[static_cast<size_t>(c)] & kResultMark) != 0, c >= 6);
  // Residuals of the fitted flow cell's records (its fit mark set) join as their own graph.
  Letters("LTCR");
  const int fitted = [&] {
    int n = 0;
    const StageBuffer& s = a.Store.Slot(StageAffinity);
    for (int c = 0; c < s.CurveCount; ++c) n += s.PointFlags(c)[4] & 1;
    return n;
  }();
  ASSERT_GT(fitted, 0);
  EXPECT_EQ(Kinds(), (std::vector<K>{K::Sensorgram, K::Affinity, K::AffinityResidual, K::Sensorgram,
                                     K::Affinity}));
  EXPECT_EQ(Graph(2).Title, "3 - Residuals of Lig 1");
  EXPECT_EQ(static_cast<int>(Shown(2).size()), fitted);
  ExpectEachCurveInOneGraph();
}

TEST_F(ResultStage, HiddenCurvesAndTheSelectorsKeepCurvesOut) {
  Setup({{1, 1}, {2, 1}, {1, 2}, {2, 2}}, {1, 2}, 2);
  a.Store.Raw().CurveFlags[2] |= CurveHidden;
  Show();
  ASSERT_EQ(GraphCount(), 2);
  EXPECT_EQ(LoadedShown(0), (std::vector<int>{0}));
  EXPECT_EQ(LoadedShown(1), (std::vector<int>{1, 3}));
  a.FcListBox.ItemIndex = 2;
  a.RunPipeline(StageResult);
  ASSERT_EQ(GraphCount(), 1);
  EXPECT_EQ(LoadedShown(0), (std::vector<int>{1, 3}));
  EXPECT_EQ(Graph(0).Title, "Lig 2");
  a.AnalyteListBox.ItemIndex = 2;
  a.RunPipeline(StageResult);
  EXPECT_EQ(LoadedShown(0), (std::vector<int>{3}));
  // Nothing passes: no graph and no slot.
  a.FcListBox.ItemIndex = 1;
  a.RunPipeline(StageResult);
  EXPECT_TRUE(Page().Graphs.empty());
  EXPECT_FALSE(Result().Allocated());
}

TEST_F(ResultStage, GraphsAreReusedWhileTheirNumberAndCurvesStayAndMadeAfreshOtherwise) {
  Setup({{1, 1}, {2, 1}, {1, 2}, {2, 2}}, {1, 2}, 2);
  Show();
  a.Page.Result.SelectedResultGraph = 1;
  const int first = Page().GraphGeneration;
  a.RunPipeline(StageRaw);
  EXPECT_EQ(Page().GraphGeneration, first);
  EXPECT_EQ(Page().SelectedResultGraph, 1);
  // Analytes instead of ligands: still two graphs of the same four curves.
  Letters("AT");
  EXPECT_EQ(Page().GraphGeneration, first);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"1 - Analyte 1", "2 - Analyte 2"}));
  // Both splits: four graphs, made afresh.
  Letters("LAT");
  EXPECT_GT(Page().GraphGeneration, first);
  EXPECT_EQ(Page().SelectedResultGraph, -1);
  EXPECT_EQ(GraphCount(), 4);
  // A curve less: the slot is made again, and the graphs with it.
  const int second = Page().GraphGeneration;
  a.Store.Raw().CurveFlags[0] |= CurveHidden;
  a.RunPipeline(StageRaw);
  EXPECT_GT(Page().GraphGeneration, second);
  EXPECT_EQ(Result().CurveCount, 3);
  // Freeing an earlier slot takes the graph descriptions along.
  const int third = Page().GraphGeneration;
  a.Store.FreeStagesFrom(StageBound);
  EXPECT_TRUE(Page().Graphs.empty());
  EXPECT_GT(Page().GraphGeneration, third);
}

TEST_F(ResultStage, AFailedStageTurnsThePageOffAndLeavesNoGraphs) {
  Setup({{1, 1}, {2, 1}});
  Show();
  ASSERT_EQ(GraphCount(), 2);
  a.Step(StageResult).TurnOff(a);
  EXPECT_FALSE(a.Switch.ResultShown);
  EXPECT_TRUE(Page().Graphs.empty());
  EXPECT_FALSE(Result().Allocated());
  EXPECT_EQ(a.Step(StageResult).FailureMessage(), kResultFailureMessage);
  // With the switch off a run builds nothing.
  a.RunPipeline(StageRaw);
  EXPECT_TRUE(Page().Graphs.empty());
}

TEST_F(ResultStage, CurvesOfAnAnalyteBeyondTheTableJoinTheGraphOfAllAnalytes) {
  Setup({{1, 1}, {1, 2}}, {1, 7}, 1);
  Show();
  Letters("AT");
  ASSERT_EQ(GraphCount(), 2);
  EXPECT_EQ(Graph(0).Cell, 0);
  EXPECT_EQ(LoadedShown(0), (std::vector<int>{1}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"1", "2 - Analyte 1"}));
  ExpectEachCurveInOneGraph();
}

}  // namespace
}  // namespace delvorin::testing
