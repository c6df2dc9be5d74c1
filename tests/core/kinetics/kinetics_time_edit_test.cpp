// The injection times typed into "Inj start" / "Inj end" or dragged on the kinetics graph,
// and the emphasis of a curve picked in the options dialog.
#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/settings_script.h"
#include "kinetics_fixture.h"

namespace delvorin::testing {
namespace {

// Fixture for injection-time edits; each helper works on the flow cell picked with Choose, because
// the time boxes act on the chosen cell.
class KineticsTimes : public KineticsTest {
 protected:
  // One curve per flow cell: loaded curve fc - 1.
  void SetupFourCells() {
    // Four curves, each on its own flow cell with one concentration, so record fc - 1 is the only
    // curve of flow cell fc.
    Setup({{1, 1}, {2, 1}, {3, 1}, {4, 1}}, {{"100n"}});
    // Every cell gets model 2 before Run, so every cell has a record whose start and stop blocks
    // the tests can read.
    for (int fc = 1; fc <= 4; ++fc) Model(fc, 2);
    Run();
  }
  // Picks the flow cell first; an empty string back from SetControl means the text was accepted.
  void Type(int fc, const char* box, const std::string& text) {
    Choose(fc);
    ASSERT_EQ(SetControl(a, box, text), "");
  }
};

TEST_F(KineticsTimes, StartEditReachesFlowCellsWithoutTimesOfTheirOwn) {
  SetupFourCells();
  // Fits are marked done so the test can see which cells the edit invalidates.
  for (int fc = 1; fc <= 4; ++fc) Cell(fc).FitDone = true;
  // No cell has times of its own yet, so the start typed on cell 2 reaches all four; only cell 2
  // becomes OwnTimes.
  Type(2, "StartKinBox", "12.5");
  for (int fc = 1; fc <= 4; ++fc) {
    EXPECT_DOUBLE_EQ(Cell(fc).CommonStart, 12.5) << fc;
    EXPECT_DOUBLE_EQ(Block(fc - 1, BlockStart).Value, 12.5) << fc;
    EXPECT_FALSE(Cell(fc).FitDone) << fc;
  }
  EXPECT_TRUE(Cell(2).OwnTimes);
  EXPECT_FALSE(Cell(1).OwnTimes);
  EXPECT_EQ(a.PendingStage, StageKinetics);

  // Cell 2 now keeps its own times, so the edit on cell 3 passes it by and its fit stays done.
  Cell(2).FitDone = true;
  Type(3, "StartKinBox", "20");
  for (int fc : {1, 3, 4}) EXPECT_DOUBLE_EQ(Cell(fc).CommonStart, 20) << fc;
  EXPECT_DOUBLE_EQ(Cell(2).CommonStart, 12.5);
  EXPECT_DOUBLE_EQ(Block(1, BlockStart).Value, 12.5);
  EXPECT_TRUE(Cell(2).FitDone);
}

TEST_F(KineticsTimes, SeparateTimesAreKeptAndUnreadableTextIsZero) {
  SetupFourCells();
  // With EndForAll off, the common end still changes, but only the chosen cell's record takes it:
  // record 0 keeps 3 and record 1 gets 8.5 with its sd reset.
  Cell(1).EndForAll = false;
  Block(0, BlockStop).Value = 3;
  Block(1, BlockStop).Sd = 0.1;
  Type(2, "EndKinBox", "8,5");  // a comma is read as the decimal separator
  EXPECT_DOUBLE_EQ(Cell(1).CommonEnd, 8.5);
  EXPECT_DOUBLE_EQ(Block(0, BlockStop).Value, 3);
  EXPECT_DOUBLE_EQ(Block(1, BlockStop).Value, 8.5);
  EXPECT_DOUBLE_EQ(Block(1, BlockStop).Sd, 0);
  // Text that is not a number sets the stop to 0 rather than being rejected.
  Type(4, "EndKinBox", "abc");
  EXPECT_DOUBLE_EQ(Block(3, BlockStop).Value, 0);
}

TEST_F(KineticsTimes, TextsSetByCodeAreIgnoredButScriptsEditLikeTheUser) {
  SetupFourCells();
  // While controls are set by code, the change handler does nothing, so no cell gains own times.
  a.UpdatingControls = true;
  a.Page.Kinetics.StartKinBox.Text = "9";
  StartKinBoxChange(a);
  EXPECT_FALSE(Cell(1).OwnTimes);

  a.UpdatingControls = false;
  std::string error;
  // ApplySettings goes through the same path as a user typing.
  ASSERT_TRUE(ApplySettings(a, {{"StartKinBox", "9", ""}}, error)) << error;
  EXPECT_DOUBLE_EQ(Cell(1).CommonStart, 9);
  EXPECT_DOUBLE_EQ(Block(0, BlockStart).Value, 9);  // the run that follows keeps it
}

TEST_F(KineticsTimes, DraggedLinesWriteTheBoxAndScheduleOnlyWithAModel) {
  SetupFourCells();
  Choose(2);
  // The box shows two decimals (33.337 becomes "33.34"), but the block keeps the dragged value in
  // full.
  KineticsEndLineMoved(a, 33.337);
  EXPECT_EQ(a.Page.Kinetics.EndKinBox.Text, "33.34");
  EXPECT_DOUBLE_EQ(Block(1, BlockStop).Value, 33.337);
  EXPECT_TRUE(Cell(2).OwnTimes);
  EXPECT_EQ(a.PendingStage, StageKinetics);

  a.PendingStage = kNoPendingStage;
  // Cell 3 has no model, so the drag stores the start (shown as "1235.00") but schedules no
  // kinetics run.
  Model(3, 0);
  Choose(3);
  KineticsStartLineMoved(a, 1234.5678);
  EXPECT_EQ(a.Page.Kinetics.StartKinBox.Text, "1235.00");
  EXPECT_DOUBLE_EQ(Cell(3).CommonStart, 1234.5678);
  EXPECT_EQ(a.PendingStage, kNoPendingStage);
}

TEST_F(KineticsTimes, HighlightPicksOnlyShownCurvesOfTheFlowCell) {
  // Flow cell 1 holds curves 0, 1 and 3, and curve 1 has concentration 0; curve 2 is on flow cell
  // 2.
  Setup({{1, 1}, {1, 2}, {2, 1}, {1, 3}}, {{"100n", 1}, {"0", 1}, {"50n", 2}}, 2);
  Model(1, 2);
  Model(2, 2);
  Choose(1);
  Run();
  HighlightKineticCurve(a, 0, true);
  HighlightKineticCurve(a, 1, true);  // concentration 0
  HighlightKineticCurve(a, 2, true);  // another flow cell
  EXPECT_TRUE(Bold(0));
  EXPECT_FALSE(Bold(1));
  EXPECT_FALSE(Bold(2));
  // With only analyte 1 listed, curve 3 is not shown, so it cannot be emphasised.
  a.AnalyteListBox.ItemIndex = 1;  // only analyte 1 is shown
  HighlightKineticCurve(a, 3, true);
  EXPECT_FALSE(Bold(3));
  HighlightKineticCurve(a, 0, false);
  EXPECT_FALSE(Bold(0));
}

}  // namespace
}  // namespace delvorin::testing
