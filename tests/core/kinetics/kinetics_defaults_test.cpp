// The default set-up the kinetics stage applies: model types, group leaders, shared times,
// the fit flags of each model, and the choices of the user that it keeps.
#include "core/analysis.h"
#include "core/kinetics/kinetics_support.h"
#include "kinetics_fixture.h"

namespace delvorin::testing {
namespace {

class KineticDefaults : public KineticsTest {
 protected:
  // Flow cells 1 and 2, each with a blank (injection 1), two curves of analyte 1 and one of
  // analyte 2: loaded curves fc1 0..3, fc2 4..7.
  void SetupTwoCells() {
    Setup({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}},
          {{"0", 1}, {"100n", 1}, {"200n", 1}, {"50n", 2}}, 2);
  }
};

TEST_F(KineticDefaults, FitFlagsFollowTheModel) {
  SetupTwoCells();
  Cell(1).FitCommonStart = true;
  // km ka kd Rmax start end jump A0: model 1 fits kd and A0 only, never the start or jump.
  for (const auto& [model, flags] :
       {std::pair{1, "00100001"}, std::pair{2, "01111010"}, std::pair{3, "11111010"}}) {
    Model(1, model);
    Block(1, BlockJump).Fit = 1;
    Run();
    EXPECT_EQ(Record(1).ModelType, model);
    EXPECT_EQ(FitFlags(1), flags) << model;
    EXPECT_EQ(Block(1, BlockA0).Estimate, model == 1) << model;
  }
}

TEST_F(KineticDefaults, LeadersPerFlowCellAndAnalyteAndBlanks) {
  SetupTwoCells();
  Model(1, 3);
  Model(2, 3);
  Block(0, BlockKd).Linked = 1;
  Block(0, BlockKd).LinkTarget = 3;
  Run();
  // The blank has no model and keeps its fields; the first modelled curve leads.
  EXPECT_EQ(Record(0).ModelType, 0);
  EXPECT_EQ(Link(0, BlockKd), 3);
  for (int block : {BlockKm, BlockKa, BlockKd, BlockRmax}) {
    for (int leader : {1, 3, 5, 7}) EXPECT_EQ(Link(leader, block), -1) << leader;
    EXPECT_EQ(Link(2, block), 1) << block;
    EXPECT_EQ(Link(6, block), 5) << block;
  }
  // The times are shared within the group, the leader following itself.
  EXPECT_EQ(Link(1, BlockStart), 1);
  EXPECT_EQ(Link(2, BlockStop), 1);

  a.Page.Kinetics.ShowZeroConc = true;
  Run();
  EXPECT_EQ(Record(0).ModelType, 3);
  EXPECT_EQ(Link(0, BlockKd), -1);
  EXPECT_EQ(Link(1, BlockKd), 0);
}

// A single-cycle curve's injection runs from its first step's start to its last step's end;
// with one bulk jump per step each step it has takes its own free jump.
TEST_F(KineticDefaults, SingleCycleCurvesFollowTheirSteps) {
  SetupTwoCells();
  Model(1, 2);
  Cell(1).CommonStart = 5;
  Cell(1).CommonEnd = 300;
  KineticsCellSettings& cell = Cell(1);
  cell.Steps.SingleCycle = true;
  cell.Steps.Rows = {{60, 90, "0.25"}, {10, 40, "0.125"}, {110, 140, "1"}};
  struct Case {
    int Model;
    bool PerStep;
    std::string Jumps;  // the fit flags of the jumps of steps 1 to 4
  };
  for (const Case& c : {Case{2, true, "1110"}, Case{2, false, "0000"}, Case{3, true, "1110"},
                        Case{1, true, "0000"}}) {
    SCOPED_TRACE(::testing::Message() << c.Model << (c.PerStep ? " per step" : " per curve"));
    Model(1, c.Model);
    cell.Steps.JumpPerStep = c.PerStep;
    Block(2, BlockJump).Fit = 0;
    Run();
    EXPECT_DOUBLE_EQ(Block(2, BlockStart).Value, 10);
    EXPECT_DOUBLE_EQ(Block(2, BlockStop).Value, 140);
    std::string jumps;
    for (int step = 0; step < 4; ++step)
      jumps += Block(2, StepJumpBlock(step)).Fit != 0 ? '1' : '0';
    EXPECT_EQ(jumps, c.Jumps);
    // The other flow cell has no steps: its times are its own.
    EXPECT_EQ(Block(6, StepJumpBlock(1)).Fit, 0);
  }
}

// "Inj end" shows where the fit's dissociation starts: for a single-cycle flow cell the end
// of its last step (moved with a fitted start), not the flow cell's own end time.
TEST_F(KineticDefaults, InjEndOfASingleCycleFlowCellIsItsLastStepsEnd) {
  SetupTwoCells();
  Model(1, 2);
  Choose(1);
  Cell(1).OwnTimes = true;
  Cell(1).CommonEnd = 40;
  Cell(1).Steps.Rows = {{10, 40, "0.25"}, {60, 90, "0.5"}, {110, 140, "1"}};
  const struct {
    bool SingleCycle, FitStart;
    double Start;  // the common start (where a fit of it left it)
    double End;
  } cases[] = {{false, false, 10, 40}, {true, false, 10, 140}, {true, true, 12.5, 142.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.SingleCycle << " " << c.Start);
    Cell(1).Steps.SingleCycle = c.SingleCycle;
    Cell(1).FitCommonStart = c.FitStart;
    Cell(1).CommonStart = c.Start;
    Run();
    EXPECT_EQ(KineticsTimeBoxText(a, false), KineticsTimeText(c.End));
  }
}

// With "Separate" steps and one start for all curves, a follower shares the leader's time
// offset of its steps (fitted or not), not its start: its own steps stay where they are.
TEST_F(KineticDefaults, SeparateStepsKeepTheirOwnStartsUnderOneStart) {
  SetupTwoCells();
  Model(1, 2);
  Cell(1).OwnTimes = true;
  Cell(1).Steps.SingleCycle = true;
  Cell(1).Steps.ForAll = false;
  Cell(1).Steps.CurveRows[1] = {{10, 40, "0.5"}, {60, 90, "1"}};
  Cell(1).Steps.CurveRows[2] = {{25, 55, "0.5"}, {75, 105, "1"}};
  const struct {
    bool FitStart;
    double CommonStart, LeaderEnd, FollowerStart, FollowerEnd;
  } cases[] = {{false, 10, 90, 25, 105}, {true, 12.5, 92.5, 27.5, 107.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FitStart ? "fitted start" : "fixed start");
    Cell(1).FitCommonStart = c.FitStart;
    Cell(1).CommonStart = c.CommonStart;
    Run();
    EXPECT_EQ(Link(2, BlockStart), 1);
    EXPECT_DOUBLE_EQ(Block(1, BlockStart).Value, c.CommonStart);
    EXPECT_DOUBLE_EQ(Block(1, BlockStop).Value, c.LeaderEnd);
    EXPECT_DOUBLE_EQ(Block(2, BlockStart).Value, c.FollowerStart);
    EXPECT_DOUBLE_EQ(Block(2, BlockStop).Value, c.FollowerEnd);
  }
}

TEST_F(KineticDefaults, SharedOrSeparateTimes) {
  SetupTwoCells();
  Model(1, 2);
  Cell(1).OwnTimes = true;
  Cell(1).CommonStart = 5;
  Cell(1).CommonEnd = 30;
  Cell(1).FitCommonEnd = true;
  Run();
  EXPECT_DOUBLE_EQ(Block(2, BlockStart).Value, 5);
  EXPECT_DOUBLE_EQ(Block(2, BlockStop).Value, 30);
  EXPECT_STREQ(Block(2, BlockStop).Text, "30.00");
  EXPECT_EQ(FitFlags(2).substr(4, 2), "01");

  Cell(1).StartForAll = false;
  Block(2, BlockStart).Value = 7;
  Run();
  EXPECT_EQ(Block(2, BlockStart).Linked, 0);
  EXPECT_EQ(Block(2, BlockStart).LinkTarget, 2);
  EXPECT_DOUBLE_EQ(Block(2, BlockStart).Value, 7);  // its own start is kept
  EXPECT_EQ(Link(2, BlockStop), 1);
}

TEST_F(KineticDefaults, UserLinksSurviveTheStage) {
  SetupTwoCells();
  Model(1, 2);
  Choose(1);
  Run();
  LinkChanged(a, 2, BlockKa, -1);
  LinkChanged(a, 3, BlockRmax, 1);
  Run();
  EXPECT_EQ(Link(2, BlockKa), -1);
  EXPECT_EQ(Link(2, BlockKm), -1);  // model 2: unlinking ka unlinks km too
  EXPECT_EQ(Link(2, BlockKd), 1);   // the others keep their default link
  EXPECT_EQ(Link(3, BlockRmax), 1);
  EXPECT_EQ(Link(3, BlockKa), -1);  // still the leader of analyte 2

  // Model 1: unlinking kd unlinks every rate, and the next run keeps them unlinked.
  Model(1, 1);
  Run();
  ASSERT_EQ(Link(2, BlockKd), 1);
  LinkChanged(a, 2, BlockKd, -1);
  Run();
  for (int block : {BlockKm, BlockKa, BlockKd, BlockRmax}) {
    EXPECT_EQ(Block(2, block).LinkTarget, -1) << block;
    EXPECT_EQ(Block(2, block).LinkSetByUser, 1) << block;
  }
  LinkChanged(a, 2, BlockKd, 99);  // not a loaded curve: it cannot be followed
  EXPECT_EQ(Link(2, BlockKd), -1);
}

TEST_F(KineticDefaults, FixAndFloatActOnSelectedCellsAndSurviveTheStage) {
  SetupTwoCells();
  Model(1, 3);
  Choose(1);
  Run();
  // The table as the page lays it out: row 1 analyte 1 (curves 1, 2), row 2 analyte 2.
  Record(1).TableRow = Record(2).TableRow = 1;
  Record(3).TableRow = 2;
  CellTable& grid = a.Page.Kinetics.KineticsGrid;
  grid.SetSize(7, 3);
  grid.SetSelected(2, 1, true);  // k^a of row 1
  grid.SetSelected(5, 1, true);  // K^D: not a parameter
  grid.SetSelected(4, 2, true);  // Rmax of row 2
  FixActionExecute(a);
  Run();
  EXPECT_EQ(FitFlags(1).substr(0, 4), "1011");
  EXPECT_EQ(FitFlags(2).substr(0, 4), "1011");
  EXPECT_EQ(FitFlags(3).substr(0, 4), "1110");
  EXPECT_TRUE(grid.FitFixed(2, 1));
  EXPECT_FALSE(grid.FitFixed(5, 1));

  grid.ClearSelection();
  grid.SetSelected(4, 2, true);
  FloatActionExecute(a);
  EXPECT_EQ(FitFlags(3).substr(0, 4), "1111");
  EXPECT_FALSE(grid.FitFixed(4, 2));
  EXPECT_EQ(Block(1, BlockKa).Fit, 0);
}

}  // namespace
}  // namespace delvorin::testing
