// The kinetics stage: the slot's order, the concentrations in the records, the default
// injection end, the dropped points, and turning the analysis off.
#include "core/kinetics/kinetics_fit_stamp.h"
#include "kinetics_fixture.h"

namespace delvorin::testing {
namespace {

class KineticsStage : public KineticsTest {};

TEST_F(KineticsStage, OrdersCurvesByFlowCellThenAnalyteAndSetsConcentrations) {
  // Loaded: fc2/analyte 2, fc1/analyte 2, fc2/analyte 1, fc1/analyte 1, fc1/analyte 2.
  Setup({{2, 2}, {1, 2}, {2, 1}, {1, 1}, {1, 3}}, {{"100n", 1}, {"200n", 2}, {"50n", 2}}, 2);
  Model(1, 2);
  for (int fc = 1; fc <= 4; ++fc) Cell(fc).FitDone = true;
  Run();
  EXPECT_EQ(Order(), (std::vector<int>{3, 1, 4, 2, 0}));
  EXPECT_DOUBLE_EQ(Record(0).Value(BlockConc), 200e-9);
  EXPECT_DOUBLE_EQ(Record(4).Value(BlockConc), 50e-9);
  for (int fc = 1; fc <= 4; ++fc) EXPECT_FALSE(Cell(fc).FitDone) << fc;

  Model(1, 0);  // no flow cell with a model: no slot
  Run();
  EXPECT_FALSE(Slot().Allocated());
}

// A method file read with its fits: the run after the read is on the curves the fits were
// made on, so it takes them as fits of these curves. They stay done while later runs give
// the same curves, and are stale (an earlier fit's) once the curves differ.
TEST_F(KineticsStage, FitsReadWithAMethodStayDoneWhileTheCurvesStayTheSame) {
  Setup({{2, 1}, {2, 2}}, {{"100n", 1}, {"200n", 1}});
  Model(2, 2);
  Cell(2).FitDone = true;
  a.Page.Kinetics.KeepFitDone = true;
  Run();
  EXPECT_TRUE(Cell(2).FitDone);
  EXPECT_FALSE(a.Page.Kinetics.KeepFitDone);
  a.RunPipeline(StageRaw);
  EXPECT_TRUE(Cell(2).FitDone);
  EXPECT_FALSE(KineticsFitStale(a, 2));

  a.Store.Raw().Y(0)[1] += 1.0;
  a.RunPipeline(StageRaw);
  EXPECT_FALSE(Cell(2).FitDone);
  EXPECT_TRUE(KineticsFitStale(a, 2));
  a.Store.Raw().Y(0)[1] -= 1.0;  // the same curves again
  a.RunPipeline(StageRaw);
  EXPECT_TRUE(Cell(2).FitDone);
  EXPECT_FALSE(KineticsFitStale(a, 2));
}

TEST_F(KineticsStage, InjectionEndFollowsTheDataUntilTheUserSetsTimes) {
  Setup({{1, 1}}, {{"100n"}});
  Model(1, 2);
  Run();
  // The data run from 0 to 99 s: a quarter of the way is 24.75 s.
  for (int fc = 1; fc <= 4; ++fc) EXPECT_DOUBLE_EQ(Cell(fc).CommonEnd, 24.75);
  EXPECT_DOUBLE_EQ(Block(0, BlockStop).Value, 24.75);

  a.WindowSetByUser[StageSolvent] = true;
  a.Page.Dmso.InjEndBox.Text = "31.5";
  Run();
  EXPECT_DOUBLE_EQ(Cell(4).CommonEnd, 31.5);

  Cell(3).OwnTimes = true;
  a.Page.Dmso.InjEndBox.Text = "50";
  Run();
  EXPECT_DOUBLE_EQ(Cell(1).CommonEnd, 31.5);
}

TEST_F(KineticsStage, DropsPointsHiddenOnTheKineticsGraphAndCurvesLeftEmpty) {
  Setup({{1, 1}, {1, 2}}, {{"100n"}, {"200n"}});
  StageBuffer& raw = a.Store.Raw();
  raw.PointFlags(0)[5] = 14 - StageKinetics;  // hidden on the kinetics graph
  raw.PointFlags(0)[6] = 14 - StageResult;    // hidden on the result graph only
  for (int j = 0; j < 100; ++j) raw.PointFlags(1)[static_cast<size_t>(j)] = 14 - StageKinetics;
  Model(1, 2);
  a.RunPipeline(StageRaw);  // the marks are read from the loaded curves on
  ASSERT_EQ(Slot().CurveCount, 1);
  EXPECT_EQ(Count(StageKinetics, 0), 99);
  EXPECT_DOUBLE_EQ(Xs(StageKinetics, 0)[5], 6.0);
  EXPECT_EQ(Slot().RawPointIndex(0)[5], 6);
}

TEST_F(KineticsStage, FailureTurnsKineticsOffForEveryFlowCell) {
  Setup({{1, 1}, {2, 1}}, {{"100n"}});
  Model(1, 2);
  Model(2, 3);
  a.Page.Kinetics.NoKinButton.Checked = false;
  a.Page.Kinetics.KinkakdButton.Checked = true;
  Run();
  a.Step(StageKinetics).TurnOff(a);
  for (int fc = 1; fc <= 4; ++fc) EXPECT_EQ(Cell(fc).KineticModel, 0);
  EXPECT_TRUE(a.Page.Kinetics.NoKinButton.Checked);
  EXPECT_FALSE(a.Page.Kinetics.KinkakdButton.Checked);
  EXPECT_FALSE(Slot().Allocated());
}

}  // namespace
}  // namespace delvorin::testing
