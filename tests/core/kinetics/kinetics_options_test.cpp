// The kinetics options dialog: filling, All/Separate, Fix and Float, the link check and its
// messages, applying, Cancel, the dialog's controls set by name, and the reset.
#include "core/kinetics/kinetics_options.h"

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/load_services.h"
#include "kinetics_fixture.h"

namespace delvorin::testing {
namespace {

class KineticsOptions : public KineticsTest {
 protected:
  // Flow cell 1: curve 0 a blank, curves 1, 2 analyte 1, curve 3 analyte 2; flow cell 2:
  // curve 4. Rows of the dialog for flow cell 1: curves 1, 2, 3.
  void SetupDialog(int model) {
    Setup({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 2}},
          {{"0", 1}, {"100n", 1}, {"200n", 1}, {"50n", 2}}, 2);
    Model(1, model);
    Model(2, model);
    Choose(1);
    Run();
    FillKineticsOptions(a);
  }
  KineticsOptionsDialog& D() { return a.Page.KineticsOptions; }
  // Writes a value cell as typed, free in the fit.
  void Free(CellTable& grid, int row, const std::string& text) {
    grid.SetText(3, row, text);
    grid.SetFitFixed(3, row, false);
  }
};

TEST_F(KineticsOptions, FillListsTheModelledCurvesOfTheFlowCell) {
  SetupDialog(2);
  const CellTable& link = D().LinkGrid;
  ASSERT_EQ(link.RowCount(), 4);
  ASSERT_EQ(D().BulkGrid.RowCount(), 4);
  EXPECT_EQ(link.Text(0, 3), "4");
  EXPECT_EQ(link.Text(1, 1), "2A");  // row 2, column A of the injection table
  EXPECT_EQ(D().EndGrid.Text(2, 3), "50.0nM Analyte 2");
  // Links: the second curve of analyte 1 follows curve 2; model 2 has no km.
  EXPECT_EQ(link.Text(5, 2), "2");
  EXPECT_EQ(link.Text(5, 1), "");
  EXPECT_TRUE(link.Blocked(3, 2));
  EXPECT_FALSE(link.Blocked(6, 1));
  // Value cells: an empty text is made from the value, in the record too.
  EXPECT_EQ(D().BulkGrid.Text(3, 1), "0.00");
  EXPECT_STREQ(Block(1, BlockJump).Text, "0.00");
  EXPECT_TRUE(D().BulkGrid.FitFixed(3, 1));

  EXPECT_EQ(D().MaxRateBox.Text, "1.00e+10");
  EXPECT_EQ(D().MaxChangeBox.Text, "1.00e-04");
  EXPECT_EQ(D().MaxItersBox.Text, "100");
  EXPECT_TRUE(D().BeginAllButton.Checked);
  EXPECT_FALSE(D().BeginGridEnabled);
}

TEST_F(KineticsOptions, TimeBoxesShowTheFittedSharedTime) {
  SetupDialog(2);
  Cell(1).FitCommonEnd = true;
  Cell(1).CommonStart = 2.345;
  Block(1, BlockStop).Value = 24.81;
  Block(1, BlockStop).Sd = 0.02;
  FillKineticsOptions(a);
  EXPECT_EQ(D().BeginAllBox.Text, "2.35");
  EXPECT_EQ(D().EndAllBox.Text, "24.81(2)");
}

TEST_F(KineticsOptions, AllSeparateAndTheToolButtons) {
  SetupDialog(2);
  BeginSeparateButtonClick(a);
  EXPECT_FALSE(D().BeginAllBox.Enabled);
  EXPECT_FALSE(D().FitStartCheck.Enabled);
  EXPECT_TRUE(D().BeginGridEnabled);
  EXPECT_TRUE(D().EndAllBox.Enabled);  // the End tab is its own
  BeginAllButtonClick(a);
  EXPECT_TRUE(D().FitStartCheck.Enabled);
  EXPECT_FALSE(D().BeginGridEnabled);

  D().ActiveTab = EndTab;
  D().EndGrid.SetSelected(3, 2, true);
  D().BulkGrid.SetSelected(3, 2, true);
  KineticsOptionsFix(a, true);
  EXPECT_TRUE(D().EndGrid.FitFixed(3, 2));
  D().ActiveTab = LinkTab;  // the Bulk RI grid on any other tab
  KineticsOptionsFix(a, false);
  EXPECT_FALSE(D().BulkGrid.FitFixed(3, 2));
  EXPECT_TRUE(D().EndGrid.FitFixed(3, 2));
}

TEST_F(KineticsOptions, PickedRowsStandOutWhileTheDialogIsOpen) {
  SetupDialog(2);
  D().EndGrid.PressCell(3, 2, false, false);
  D().BulkGrid.SetSelected(3, 2, true);
  D().EndGrid.SetSelected(3, 2, false);
  EXPECT_TRUE(Bold(2));  // still picked in another grid
  D().LinkGrid.SetSelected(4, 3, true);
  EXPECT_TRUE(Bold(3));
  CloseKineticsOptions(a);
  EXPECT_FALSE(Bold(2));
  EXPECT_FALSE(Bold(3));
}

TEST_F(KineticsOptions, LinkCheckMessages) {
  SetupDialog(2);
  CellTable& link = D().LinkGrid;
  EXPECT_EQ(CheckKineticLinks(a), "");
  link.SetText(5, 2, "3");  // curve 3 is the row's own curve
  EXPECT_EQ(CheckKineticLinks(a), "Curve is linked to itself (3)");
  EXPECT_EQ(D().ActiveTab, LinkTab);
  link.SetText(5, 2, "7");
  EXPECT_EQ(CheckKineticLinks(a), "Link value not a listed curve (7)");
  link.SetText(5, 2, "2");
  link.SetText(4, 3, "3");  // curve 4's k^a follows curve 3, whose k^a follows curve 2
  link.SetText(4, 2, "2");
  EXPECT_EQ(CheckKineticLinks(a), "Target of link should not be linked (3)");
  link.SetText(4, 2, "x");  // not a whole number: no link
  EXPECT_EQ(CheckKineticLinks(a), "");
}

TEST_F(KineticsOptions, OptionsFallBackOnTextsThatAreNotNumbers) {
  SetupDialog(2);
  D().MaxRateBox.Text = "abc";
  D().MaxChangeBox.Text = "2e-5";
  D().MaxItersBox.Text = "2.5";
  D().UpdateBox.Text = "x";
  D().RestartKinCheck.Checked = true;
  ApplyKineticsOptions(a);
  const FitControl& control = a.Page.Kinetics.Control;
  EXPECT_DOUBLE_EQ(control.RateLimit, 1e9);
  EXPECT_DOUBLE_EQ(control.EndChisqChange, 2e-5);
  EXPECT_EQ(control.MaxIterations, 40);
  EXPECT_EQ(control.UpdateCycles, 1);
  EXPECT_TRUE(a.Page.Kinetics.RestartIfStalled);
  D().MaxRateBox.Text = "nan";
  D().MaxItersBox.Text = " 250 ";
  ApplyKineticsOptions(a);
  EXPECT_DOUBLE_EQ(control.RateLimit, 1e9);
  EXPECT_EQ(control.MaxIterations, 250);
}

TEST_F(KineticsOptions, ApplyWritesSeparateTimesBulkAndLinks) {
  SetupDialog(2);
  BeginSeparateButtonClick(a);
  Free(D().BeginGrid, 2, "4.5");
  Free(D().BulkGrid, 1, "1.25");
  D().EndAllBox.Text = "35";
  D().LinkGrid.SetText(5, 2, "");   // unlink curve 3's kd
  D().LinkGrid.SetText(4, 3, "2");  // curve 4's ka follows curve 2
  ApplyKineticsOptions(a);
  EXPECT_FALSE(Cell(1).StartForAll);
  EXPECT_DOUBLE_EQ(Block(2, BlockStart).Value, 4.5);
  EXPECT_STREQ(Block(2, BlockStart).Text, "4.5");
  EXPECT_EQ(Link(2, BlockStart), -1);  // each curve keeps its own start
  EXPECT_EQ(FitFlags(2)[4], '1');
  EXPECT_DOUBLE_EQ(Block(1, BlockJump).Value, 1.25);
  EXPECT_EQ(FitFlags(1)[6], '1');
  EXPECT_TRUE(Cell(1).OwnTimes);  // the typed end is the user's
  EXPECT_EQ(Link(3, BlockStop), 1);
  EXPECT_EQ(Link(2, BlockKd), -1);
  EXPECT_EQ(Link(3, BlockKa), 1);
  EXPECT_EQ(Link(3, BlockKm), 1);  // model 2: km goes with ka
  EXPECT_EQ(Block(2, BlockKa).LinkSetByUser, 0);
  Run();  // the stage keeps all of it
  EXPECT_EQ(Link(2, BlockKd), -1);
  EXPECT_EQ(Link(3, BlockKa), 1);
  EXPECT_DOUBLE_EQ(Block(3, BlockStop).Value, 35);
}

TEST_F(KineticsOptions, ModelOneNeverWritesBeginRowsNorFreesTheJump) {
  SetupDialog(1);
  BeginSeparateButtonClick(a);
  Free(D().BeginGrid, 1, "9");
  Free(D().BulkGrid, 1, "2");
  ApplyKineticsOptions(a);
  EXPECT_DOUBLE_EQ(Block(1, BlockStart).Value, 0);
  EXPECT_DOUBLE_EQ(Block(1, BlockJump).Value, 2);
  EXPECT_EQ(FitFlags(1), "00100001");
}

TEST_F(KineticsOptions, CancelChangesNothingButRecomputesTheResult) {
  SetupDialog(3);
  D().MaxRateBox.Text = "5";
  BeginSeparateButtonClick(a);
  D().LinkGrid.SetText(5, 2, "");
  host.pointers.clear();
  CloseKineticsOptions(a);
  EXPECT_DOUBLE_EQ(a.Page.Kinetics.Control.RateLimit, FitControl{}.RateLimit);
  EXPECT_TRUE(Cell(1).StartForAll);
  EXPECT_EQ(Link(2, BlockKd), 1);
  EXPECT_EQ(host.pointers, (std::vector<int>{StageResult, 0}));
}

TEST_F(KineticsOptions, ControlsByNameAreOneVisitOfTheDialog) {
  SetupDialog(2);
  a.Page.Kinetics.StartKinBox.Text = "25.00";  // as the load fills it, before the page shows
  EXPECT_EQ(SetControl(a, "MaxRateBox", "abc"), "");
  EXPECT_DOUBLE_EQ(a.Page.Kinetics.Control.RateLimit, 1e9);
  EXPECT_DOUBLE_EQ(Cell(1).CommonStart, 0);  // the untouched boxes change no time
  EXPECT_FALSE(Cell(1).OwnTimes);
  EXPECT_EQ(SetControl(a, "ZeroConcKinCheck", "1"), "");
  EXPECT_TRUE(a.Page.Kinetics.ShowZeroConc);

  EXPECT_EQ(SetControl(a, "LinkGrid[E2]", "3"), "Curve is linked to itself (3)");
  EXPECT_EQ(Link(2, BlockKd), 1);  // nothing applied
  EXPECT_EQ(SetControl(a, "LinkGrid[E2]", ""), "");
  EXPECT_EQ(Link(2, BlockKd), -1);

  EXPECT_NE(SetControl(a, "BeginGrid[C1]", "5"), "");  // the grid is off with "All"
  EXPECT_EQ(SetControl(a, "BeginSeparateButton", "1"), "");
  EXPECT_NE(SetControl(a, "FitStartCheck", "1"), "");  // "Fit" is off with "Separate"
  EXPECT_EQ(SetControl(a, "BeginGrid[C1]", "5"), "");
  EXPECT_DOUBLE_EQ(Block(1, BlockStart).Value, 5);
  EXPECT_NE(SetControl(a, "BeginGrid[A1]", "5"), "");  // "Inj" is read-only
  EXPECT_EQ(SetControl(a, "EndAllBox", "28"), "");
  EXPECT_DOUBLE_EQ(Block(3, BlockStop).Value, 28);
}

TEST_F(KineticsOptions, ResetRestoresTheSettingsButKeepsTheStart) {
  SetupDialog(2);
  Cell(2).CommonStart = 6;
  Cell(2).CommonEnd = 60;
  Cell(2).OwnTimes = Cell(2).FitDone = true;
  Cell(2).StartForAll = false;
  Cell(2).ResidualRatio = 0.5;
  a.Page.Kinetics.Control.MaxIterations = 7;
  a.Page.Kinetics.ShowZeroConc = true;
  ResetAnalysis(a);
  const KineticsCellSettings fresh;
  EXPECT_EQ(Cell(2).KineticModel, 0);
  EXPECT_DOUBLE_EQ(Cell(2).CommonStart, 6);
  EXPECT_DOUBLE_EQ(Cell(2).CommonEnd, 40);
  EXPECT_EQ(Cell(2).OwnTimes || Cell(2).FitDone || !Cell(2).StartForAll, false);
  EXPECT_DOUBLE_EQ(Cell(2).ResidualRatio, fresh.ResidualRatio);
  EXPECT_EQ(a.Page.Kinetics.Control.MaxIterations, FitControl{}.MaxIterations);
  EXPECT_FALSE(a.Page.Kinetics.ShowZeroConc);
  EXPECT_TRUE(a.Page.Kinetics.NoKinButton.Checked);
}

}  // namespace
}  // namespace delvorin::testing
