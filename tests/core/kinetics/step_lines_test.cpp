// The kinetics graph's injection lines of a single-cycle flow cell: every step's start and
// end, the edited step's pair draggable, a drag writing that step's row as one undo step.
#include "core/kinetics/step_lines.h"

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/kinetics/kinetics_options.h"
#include "core/undo/undo_buttons.h"
#include "kinetics_fixture.h"

namespace delvorin::testing {
namespace {

class StepLines : public KineticsTest {
 protected:
  void SetUp() override {
    Setup({{2, 1}, {2, 2}}, {{"100n"}, {"100n"}});
    Model(2, 2);
    Choose(2);
    Run();
    Cell(2).CommonStart = 5;
    Cell(2).CommonEnd = 50;
    a.ActivePage = PageId::Kinetics;  // undo replays the steps of the page shown
  }
  FlowCellSteps& Steps() { return Cell(2).Steps; }
};

TEST_F(StepLines, MultiCycleKeepsItsPairAndSingleCycleShowsEveryStep) {
  KineticsLines lines = KineticsGraphLines(a);
  EXPECT_TRUE(lines.Draggable);
  EXPECT_EQ(lines.Start, 5);
  EXPECT_EQ(lines.End, 50);
  EXPECT_TRUE(lines.Fixed.empty());

  Steps().SingleCycle = true;
  Steps().Rows = {{10, 20, "0.1"}, {30, 40, "0.3"}, {50, 60, "1"}};
  lines = KineticsGraphLines(a);
  EXPECT_FALSE(lines.Draggable);  // no step edited
  ASSERT_EQ(lines.Fixed.size(), 3u);
  EXPECT_EQ(lines.Fixed[2].Start, 50);
  EXPECT_EQ(lines.Fixed[2].End, 60);

  Steps().EditedStep = 1;
  lines = KineticsGraphLines(a);
  EXPECT_TRUE(lines.Draggable);
  EXPECT_EQ(lines.Start, 30);
  EXPECT_EQ(lines.End, 40);
  ASSERT_EQ(lines.Fixed.size(), 2u);
  EXPECT_EQ(lines.Fixed[0].Start, 10);
  EXPECT_EQ(lines.Fixed[1].Start, 50);

  // "Separate": the edited curve's own rows.
  Steps().ForAll = false;
  Steps().CurveRows[1] = {{12, 22, "0.1"}, {32, 42, "1"}};
  Steps().EditedCurve = 1;
  lines = KineticsGraphLines(a);
  EXPECT_EQ(lines.Start, 32);
  ASSERT_EQ(lines.Fixed.size(), 1u);
  EXPECT_EQ(lines.Fixed[0].End, 22);
}

TEST_F(StepLines, DraggingTheEditedStepWritesItsRowAsOneUndoStep) {
  Steps().SingleCycle = true;
  Steps().Rows = {{10, 20, "0.1"}, {30, 40, "1"}};
  Steps().EditedStep = 1;
  Cell(2).FitDone = true;
  const int before = a.Undo.Steps();
  for (double t : {31.0, 32.5, 33.0}) KineticsLineDragged(a, true, t);
  EXPECT_EQ(Steps().Rows[1].Start, 33.0);
  EXPECT_EQ(Steps().Rows[0].Start, 10.0);
  EXPECT_EQ(Cell(2).CommonStart, 5.0);  // the flow cell's own times stay
  EXPECT_FALSE(Cell(2).FitDone);
  EXPECT_EQ(a.PendingStage, StageKinetics);
  EXPECT_EQ(a.Undo.Steps(), before + 1);  // one drag, one step

  a.Undo.CloseUndoStep();
  KineticsLineDragged(a, false, 45.0);
  EXPECT_EQ(Steps().Rows[1].End, 45.0);
  EXPECT_EQ(a.Undo.Steps(), before + 2);  // the other line, its own step

  UndoButtonClick(a);
  EXPECT_EQ(Steps().Rows[1].End, 40.0);
  EXPECT_EQ(Steps().Rows[1].Start, 33.0);
  UndoButtonClick(a);
  EXPECT_EQ(Steps().Rows[1].Start, 30.0);
  RedoButtonClick(a);
  EXPECT_EQ(Steps().Rows[1].Start, 33.0);
}

TEST_F(StepLines, SeparateRowsTakeTheDragAndNoEditedStepChangesNothing) {
  Steps().SingleCycle = true;
  Steps().ForAll = false;
  Steps().Rows = {{10, 20, "0.1"}, {30, 40, "1"}};
  Steps().CurveRows[1] = {{12, 22, "0.1"}, {32, 42, "1"}};
  Steps().EditedCurve = 1;
  Steps().EditedStep = 0;
  KineticsLineDragged(a, false, 25.0);
  EXPECT_EQ(Steps().CurveRows[1][0].End, 25.0);
  EXPECT_EQ(Steps().Rows[0].End, 20.0);

  const int before = a.Undo.Steps();
  Steps().EditedStep = 5;  // beyond the rows
  KineticsLineDragged(a, true, 1.0);
  Steps().EditedStep = -1;
  KineticsLineDragged(a, true, 1.0);
  EXPECT_EQ(a.Undo.Steps(), before);
  EXPECT_EQ(Steps().CurveRows[1][0].Start, 12.0);
  EXPECT_EQ(Steps().Rows[0].Start, 10.0);
  EXPECT_EQ(Cell(2).CommonStart, 5.0);
}

// Selecting a row of the options dialog's StepGrid makes its step the edited one once the
// dialog is applied; taking the selection off the row leaves no step edited.
TEST_F(StepLines, TheSelectedStepGridRowIsTheEditedStep) {
  Steps().SingleCycle = true;
  Steps().Rows = {{10, 20, "0.1"}, {30, 40, "0.3"}, {50, 60, "1"}};
  FillKineticsOptions(a);
  CellTable& grid = a.Page.KineticsOptions.StepGrid;
  grid.SetSelected(2, 2, true);
  ApplyKineticsOptions(a);
  EXPECT_EQ(Steps().EditedStep, 1);
  EXPECT_TRUE(KineticsGraphLines(a).Draggable);
  FillKineticsOptions(a);
  a.Page.KineticsOptions.StepGrid.SetSelected(2, 2, true);
  a.Page.KineticsOptions.StepGrid.SetSelected(2, 2, false);
  ApplyKineticsOptions(a);
  EXPECT_EQ(Steps().EditedStep, -1);
}

}  // namespace
}  // namespace delvorin::testing
