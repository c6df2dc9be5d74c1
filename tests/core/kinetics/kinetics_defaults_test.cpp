// The default set-up the kinetics stage applies: model types, group leaders, shared times,
// the fit flags of each model, and the choices of the user that it keeps.
#include "core/analysis.h"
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
  struct Expect {
    int model;
    bool km, ka, kd, rmax, a0;
  };
  for (const Expect& e :
       {Expect{1, false, false, true, false, true}, Expect{2, false, true, true, true, false},
        Expect{3, true, true, true, true, false}}) {
    Model(1, e.model);
    Block(1, BlockStart).Fit = Block(1, BlockJump).Fit = 1;
    Cell(1).FitCommonStart = true;
    Run();
    const TCurveKinetics& r = Record(1);
    EXPECT_EQ(r.ModelType, e.model);
    EXPECT_EQ(r.Block(BlockKm).Fit, e.km) << e.model;
    EXPECT_EQ(r.Block(BlockKa).Fit, e.ka) << e.model;
    EXPECT_EQ(r.Block(BlockKd).Fit, e.kd) << e.model;
    EXPECT_EQ(r.Block(BlockRmax).Fit, e.rmax) << e.model;
    EXPECT_EQ(r.Block(BlockA0).Fit, e.a0) << e.model;
    EXPECT_EQ(r.Block(BlockA0).Estimate, e.a0) << e.model;
    // Model 1 never fits the start or the bulk jump; the others leave the jump alone.
    EXPECT_EQ(r.Block(BlockStart).Fit, e.model != 1) << e.model;
    EXPECT_EQ(r.Block(BlockJump).Fit, e.model != 1) << e.model;
  }
}

TEST_F(KineticDefaults, BlanksHaveNoModelUnlessZeroConcentrationsAreShown) {
  SetupTwoCells();
  Model(1, 2);
  Block(0, BlockKd).Value = 0.5;
  Block(0, BlockKd).Linked = 1;
  Block(0, BlockKd).LinkTarget = 3;
  Run();
  EXPECT_EQ(Record(0).ModelType, 0);
  EXPECT_EQ(Block(0, BlockKd).LinkTarget, 3);  // the record is otherwise left alone
  EXPECT_EQ(Record(4).ModelType, 0);           // flow cell 2 has no model
  // The blank does not lead its analyte's group: the first modelled curve does.
  EXPECT_EQ(Block(1, BlockKd).Linked, 0);
  EXPECT_EQ(Block(2, BlockKd).LinkTarget, 1);

  a.Page.Kinetics.ShowZeroConc = true;
  Run();
  EXPECT_EQ(Record(0).ModelType, 2);
  EXPECT_EQ(Block(0, BlockKd).Linked, 0);
  EXPECT_EQ(Block(1, BlockKd).LinkTarget, 0);
}

TEST_F(KineticDefaults, EachFlowCellAndAnalyteHasItsOwnLeader) {
  SetupTwoCells();
  Model(1, 3);
  Model(2, 3);
  Run();
  // Leaders: fc1 analyte 1 curve 1, analyte 2 curve 3; fc2 analyte 1 curve 5, analyte 2 curve 7.
  for (int leader : {1, 3, 5, 7})
    for (int block : {BlockKm, BlockKa, BlockKd, BlockRmax})
      EXPECT_EQ(Block(leader, block).Linked, 0) << leader << " " << block;
  for (auto [curve, leader] : {std::pair{2, 1}, std::pair{6, 5}}) {
    for (int block : {BlockKm, BlockKa, BlockKd, BlockRmax}) {
      EXPECT_EQ(Block(curve, block).Linked, 1) << curve;
      EXPECT_EQ(Block(curve, block).LinkTarget, leader) << curve;
    }
  }
  // The times are shared within the group, the leader following itself.
  for (int curve : {1, 2}) {
    EXPECT_EQ(Block(curve, BlockStart).Linked, 1);
    EXPECT_EQ(Block(curve, BlockStart).LinkTarget, 1);
    EXPECT_EQ(Block(curve, BlockStop).LinkTarget, 1);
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
  EXPECT_EQ(Block(2, BlockStop).Fit, 1);
  EXPECT_EQ(Block(2, BlockStart).Fit, 0);
  EXPECT_STREQ(Block(2, BlockStop).Text, "30.00");

  Cell(1).StartForAll = false;
  Block(2, BlockStart).Value = 7;
  Run();
  EXPECT_EQ(Block(2, BlockStart).Linked, 0);
  EXPECT_EQ(Block(2, BlockStart).LinkTarget, 2);
  EXPECT_DOUBLE_EQ(Block(2, BlockStart).Value, 7);  // its own start is kept
  EXPECT_EQ(Block(2, BlockStop).Linked, 1);
}

TEST_F(KineticDefaults, UserLinksSurviveTheStage) {
  SetupTwoCells();
  Model(1, 2);
  Choose(1);
  Run();
  LinkChanged(a, 2, BlockKa, -1);
  LinkChanged(a, 3, BlockRmax, 1);
  Run();
  EXPECT_EQ(Block(2, BlockKa).Linked, 0);
  EXPECT_EQ(Block(2, BlockKa).LinkSetByUser, 1);
  EXPECT_EQ(Block(2, BlockKm).Linked, 0);  // model 2: unlinking ka unlinks km too
  EXPECT_EQ(Block(2, BlockKd).Linked, 1);  // the others keep their default link
  EXPECT_EQ(Block(3, BlockRmax).Linked, 1);
  EXPECT_EQ(Block(3, BlockRmax).LinkTarget, 1);
  EXPECT_EQ(Block(3, BlockKa).Linked, 0);  // still the leader of analyte 2
}

TEST_F(KineticDefaults, UnlinkingKdInModelOneUnlinksEveryRate) {
  SetupTwoCells();
  Model(1, 1);
  Choose(1);
  Run();
  ASSERT_EQ(Block(2, BlockKd).Linked, 1);
  LinkChanged(a, 2, BlockKd, -1);
  Run();
  for (int block : {BlockKm, BlockKa, BlockKd, BlockRmax}) {
    EXPECT_EQ(Block(2, block).Linked, 0) << block;
    EXPECT_EQ(Block(2, block).LinkTarget, -1) << block;
    EXPECT_EQ(Block(2, block).LinkSetByUser, 1) << block;
  }
  // A target that is not a loaded curve cannot be followed.
  LinkChanged(a, 2, BlockKd, 99);
  EXPECT_EQ(Block(2, BlockKd).Linked, 0);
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
  EXPECT_EQ(Block(1, BlockKa).Fit, 0);
  EXPECT_EQ(Block(2, BlockKa).Fit, 0);
  EXPECT_EQ(Block(1, BlockKa).FitSetByUser, 1);
  EXPECT_EQ(Block(3, BlockRmax).Fit, 0);
  EXPECT_EQ(Block(3, BlockKa).Fit, 1);
  EXPECT_TRUE(grid.FitFixed(2, 1));
  EXPECT_FALSE(grid.FitFixed(5, 1));
  Run();
  EXPECT_EQ(Block(1, BlockKa).Fit, 0);
  EXPECT_EQ(Block(3, BlockRmax).Fit, 0);

  grid.ClearSelection();
  grid.SetSelected(4, 2, true);
  FloatActionExecute(a);
  EXPECT_EQ(Block(3, BlockRmax).Fit, 1);
  EXPECT_FALSE(grid.FitFixed(4, 2));
  EXPECT_EQ(Block(1, BlockKa).Fit, 0);
}

}  // namespace
}  // namespace delvorin::testing
