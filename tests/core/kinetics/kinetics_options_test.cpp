// The kinetics options dialog: filling, All/Separate, Fix and Float, the link check and its
// messages, applying, Cancel, and the dialog's controls set by name.
#include "core/kinetics/kinetics_options.h"

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/flags.h"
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
};

TEST_F(KineticsOptions, FillListsTheModelledCurvesOfTheFlowCell) {
  SetupDialog(2);
  const CellTable& link = D().LinkGrid;
  ASSERT_EQ(link.RowCount(), 4);
  ASSERT_EQ(D().BeginGrid.RowCount(), 4);
  EXPECT_EQ(link.Text(0, 1), "2");
  EXPECT_EQ(link.Text(0, 3), "4");
  EXPECT_EQ(link.Text(1, 1), "2A");  // row 2, column A of the injection table
  EXPECT_EQ(link.Text(2, 1), "100nM Analyte 1");
  EXPECT_EQ(D().EndGrid.Text(2, 3), "50.0nM Analyte 2");
  EXPECT_EQ(D().BulkGrid.Text(3, 0), "Inj baseline");
  // Links: the second curve of analyte 1 follows curve 2; model 2 has no km.
  EXPECT_EQ(link.Text(3, 2), "");
  EXPECT_TRUE(link.Blocked(3, 2));
  EXPECT_EQ(link.Text(5, 2), "2");
  EXPECT_EQ(link.Text(5, 1), "");
  EXPECT_FALSE(link.Blocked(6, 1));
  // Value cells: an empty text is made from the value, in the record too.
  EXPECT_EQ(D().BulkGrid.Text(3, 1), "0.00");
  EXPECT_STREQ(Block(1, BlockJump).Text, "0.00");
  EXPECT_TRUE(D().BulkGrid.FitFixed(3, 1));
  EXPECT_EQ(D().BeginGrid.FitFixed(3, 1), Block(1, BlockStart).Fit == 0);

  EXPECT_EQ(D().MaxRateBox.Text, "1.00e+10");
  EXPECT_EQ(D().MaxChangeBox.Text, "1.00e-04");
  EXPECT_EQ(D().MaxItersBox.Text, "100");
  EXPECT_EQ(D().UpdateBox.Text, "1");
  EXPECT_TRUE(D().BeginAllButton.Checked);
  EXPECT_TRUE(D().BeginAllBox.Enabled);
  EXPECT_FALSE(D().BeginGridEnabled);
}

TEST_F(KineticsOptions, AllAndSeparateEnableTheBoxOrTheGrid) {
  SetupDialog(2);
  BeginSeparateButtonClick(a);
  EXPECT_FALSE(D().BeginAllBox.Enabled);
  EXPECT_FALSE(D().FitStartCheck.Enabled);
  EXPECT_TRUE(D().BeginGridEnabled);
  EXPECT_TRUE(D().BeginSeparateButton.Checked);
  EXPECT_TRUE(D().EndAllBox.Enabled);  // the End tab is its own
  EndSeparateButtonClick(a);
  EndAllButtonClick(a);
  EXPECT_TRUE(D().EndAllBox.Enabled);
  EXPECT_FALSE(D().EndGridEnabled);
  BeginAllButtonClick(a);
  EXPECT_TRUE(D().FitStartCheck.Enabled);
  EXPECT_FALSE(D().BeginGridEnabled);
}

TEST_F(KineticsOptions, FixAndFloatMarkTheActiveTabsGrid) {
  SetupDialog(2);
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

TEST_F(KineticsOptions, SelectedRowsShowTheirCurveBoldWhileTheDialogIsOpen) {
  SetupDialog(2);
  const auto bold = [this](int curve) {
    const StageBuffer& s = Slot();
    for (int q = 0; q < s.CurveCount; ++q)
      if (s.RawCurve[static_cast<size_t>(q)] == curve)
        return IsBold(s.CurveFlags[static_cast<size_t>(q)]);
    return false;
  };
  D().EndGrid.PressCell(3, 2, false, false);
  EXPECT_TRUE(bold(2));
  D().BulkGrid.SetSelected(3, 2, true);
  D().EndGrid.SetSelected(3, 2, false);
  EXPECT_TRUE(bold(2));  // still picked in another grid
  D().LinkGrid.SetSelected(4, 3, true);
  EXPECT_TRUE(bold(3));
  CloseKineticsOptions(a);
  EXPECT_FALSE(bold(2));
  EXPECT_FALSE(bold(3));
}

TEST_F(KineticsOptions, LinkCheckMessages) {
  SetupDialog(2);
  CellTable& link = D().LinkGrid;
  EXPECT_EQ(CheckKineticLinks(a), "");

  link.SetText(5, 2, "3");  // curve 3 is the row's own curve
  D().ActiveTab = BeginTab;
  EXPECT_EQ(CheckKineticLinks(a), "Curve is linked to itself (3)");
  EXPECT_EQ(D().ActiveTab, LinkTab);

  link.SetText(5, 2, "7");
  EXPECT_EQ(CheckKineticLinks(a), "Link value not a listed curve (7)");

  link.SetText(5, 2, "2");
  link.SetText(4, 3, "3");  // curve 4's k^a follows curve 3, whose k^d follows curve 2
  link.SetText(4, 2, "2");
  EXPECT_EQ(CheckKineticLinks(a), "Target of link should not be linked (3)");

  link.SetText(4, 2, "x");  // not a whole number: no link
  EXPECT_EQ(CheckKineticLinks(a), "");
}

TEST_F(KineticsOptions, ApplyReadsOptionsWithTheirFallbacks) {
  SetupDialog(2);
  D().MaxRateBox.Text = "abc";
  D().MaxChangeBox.Text = "2e-5";
  D().MaxItersBox.Text = "2.5";
  D().UpdateBox.Text = "x";
  D().RestartKinCheck.Checked = D().NormalizeCheck.Checked = true;
  ApplyKineticsOptions(a);
  const FitControl& control = a.Page.Kinetics.Control;
  EXPECT_DOUBLE_EQ(control.RateLimit, 1e9);
  EXPECT_DOUBLE_EQ(control.EndChisqChange, 2e-5);
  EXPECT_EQ(control.MaxIterations, 40);
  EXPECT_EQ(control.UpdateCycles, 1);
  EXPECT_TRUE(a.Page.Kinetics.RestartIfStalled);
  EXPECT_TRUE(a.Page.Kinetics.DisplayPercentRmax);
  EXPECT_FALSE(a.Page.Kinetics.ShowZeroConc);

  FillKineticsOptions(a);
  D().MaxRateBox.Text = "nan";
  D().MaxItersBox.Text = " 250 ";
  ApplyKineticsOptions(a);
  EXPECT_DOUBLE_EQ(control.RateLimit, 1e9);
  EXPECT_EQ(control.MaxIterations, 250);
}

TEST_F(KineticsOptions, ApplyWritesSeparateTimesBulkAndLinks) {
  SetupDialog(2);
  BeginSeparateButtonClick(a);
  D().BeginGrid.SetText(3, 2, "4.5");
  D().BeginGrid.SetFitFixed(3, 2, false);
  D().BulkGrid.SetText(3, 1, "1.25");
  D().BulkGrid.SetFitFixed(3, 1, false);
  D().EndAllBox.Text = "35";
  D().LinkGrid.SetText(5, 2, "");   // unlink curve 3's kd
  D().LinkGrid.SetText(4, 3, "2");  // curve 4's ka follows curve 2
  ApplyKineticsOptions(a);
  EXPECT_FALSE(Cell(1).StartForAll);
  EXPECT_DOUBLE_EQ(Block(2, BlockStart).Value, 4.5);
  EXPECT_STREQ(Block(2, BlockStart).Text, "4.5");
  EXPECT_EQ(Block(2, BlockStart).Fit, 1);
  EXPECT_EQ(Block(2, BlockStart).Linked, 0);  // each curve keeps its own start
  EXPECT_DOUBLE_EQ(Block(1, BlockJump).Value, 1.25);
  EXPECT_EQ(Block(1, BlockJump).Fit, 1);
  EXPECT_DOUBLE_EQ(Cell(1).CommonEnd, 35);
  EXPECT_TRUE(Cell(1).OwnTimes);  // the next stage run keeps the typed end
  for (int curve : {1, 2, 3}) {
    EXPECT_DOUBLE_EQ(Block(curve, BlockStop).Value, 35) << curve;
    EXPECT_EQ(Block(curve, BlockStop).LinkTarget, 1) << curve;
  }
  EXPECT_EQ(Block(2, BlockKd).Linked, 0);
  EXPECT_EQ(Block(2, BlockKd).LinkSetByUser, 1);
  EXPECT_EQ(Block(3, BlockKa).Linked, 1);
  EXPECT_EQ(Block(3, BlockKa).LinkTarget, 1);
  EXPECT_EQ(Block(3, BlockKm).LinkTarget, 1);  // model 2: km goes with ka
  EXPECT_EQ(Block(2, BlockKa).LinkSetByUser, 0);
  // The flow cell's common times now tie every curve to the first one (curve 1).
  Run();
  EXPECT_EQ(Block(2, BlockKd).Linked, 0);
  EXPECT_EQ(Block(3, BlockKa).LinkTarget, 1);
  EXPECT_DOUBLE_EQ(Block(3, BlockStop).Value, 35);
}

TEST_F(KineticsOptions, ModelOneNeverWritesBeginRowsNorFreesTheJump) {
  SetupDialog(1);
  BeginSeparateButtonClick(a);
  const double start = Block(1, BlockStart).Value;
  D().BeginGrid.SetText(3, 1, "9");
  D().BeginGrid.SetFitFixed(3, 1, false);
  D().BulkGrid.SetText(3, 1, "2");
  D().BulkGrid.SetFitFixed(3, 1, false);
  ApplyKineticsOptions(a);
  EXPECT_DOUBLE_EQ(Block(1, BlockStart).Value, start);
  EXPECT_EQ(Block(1, BlockStart).Fit, 0);
  EXPECT_DOUBLE_EQ(Block(1, BlockJump).Value, 2);
  EXPECT_EQ(Block(1, BlockJump).Fit, 0);
}

TEST_F(KineticsOptions, CancelChangesNothingButRecomputesTheResult) {
  SetupDialog(3);
  const FitControl before = a.Page.Kinetics.Control;
  const std::vector<TCurveKinetics> records = a.Store.Info().Kinetics;
  D().MaxRateBox.Text = "5";
  BeginSeparateButtonClick(a);
  D().LinkGrid.SetText(5, 2, "");
  host.pointers.clear();
  CloseKineticsOptions(a);
  EXPECT_DOUBLE_EQ(a.Page.Kinetics.Control.RateLimit, before.RateLimit);
  EXPECT_TRUE(Cell(1).StartForAll);
  EXPECT_EQ(Block(2, BlockKd).Linked, records[2].Block(BlockKd).Linked);
  EXPECT_EQ(Block(2, BlockKd).LinkSetByUser, 0);
  EXPECT_EQ(host.pointers, (std::vector<int>{StageResult, 0}));
}

TEST_F(KineticsOptions, ControlsByNameAreOneVisitOfTheDialog) {
  SetupDialog(2);
  EXPECT_EQ(SetControl(a, "MaxRateBox", "abc"), "");
  EXPECT_DOUBLE_EQ(a.Page.Kinetics.Control.RateLimit, 1e9);
  EXPECT_EQ(SetControl(a, "MaxItersBox", "2.5"), "");
  EXPECT_EQ(a.Page.Kinetics.Control.MaxIterations, 40);
  EXPECT_EQ(SetControl(a, "ZeroConcKinCheck", "1"), "");
  EXPECT_TRUE(a.Page.Kinetics.ShowZeroConc);

  EXPECT_EQ(SetControl(a, "LinkGrid[E2]", "3"), "Curve is linked to itself (3)");
  EXPECT_EQ(Block(2, BlockKd).LinkTarget, 1);  // nothing applied
  EXPECT_EQ(SetControl(a, "LinkGrid[E2]", ""), "");
  EXPECT_EQ(Block(2, BlockKd).Linked, 0);

  EXPECT_NE(SetControl(a, "BeginGrid[C1]", "5"), "");  // the grid is off with "All"
  EXPECT_EQ(SetControl(a, "BeginSeparateButton", "1"), "");
  EXPECT_FALSE(Cell(1).StartForAll);
  EXPECT_NE(SetControl(a, "FitStartCheck", "1"), "");  // "Fit" is off with "Separate"
  EXPECT_EQ(SetControl(a, "BeginGrid[C1]", "5"), "");
  EXPECT_DOUBLE_EQ(Block(1, BlockStart).Value, 5);
  EXPECT_NE(SetControl(a, "BeginGrid[A1]", "5"), "");  // "Inj" is read-only
  EXPECT_EQ(SetControl(a, "EndAllBox", "28"), "");
  EXPECT_DOUBLE_EQ(Cell(1).CommonEnd, 28);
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
  a.Page.Kinetics.ShowZeroConc = a.Page.Kinetics.RestartIfStalled = true;
  ResetAnalysis(a);
  EXPECT_EQ(Cell(2).KineticModel, 0);
  EXPECT_DOUBLE_EQ(Cell(2).CommonStart, 6);
  EXPECT_DOUBLE_EQ(Cell(2).CommonEnd, 40);
  EXPECT_FALSE(Cell(2).OwnTimes);
  EXPECT_FALSE(Cell(2).FitDone);
  EXPECT_TRUE(Cell(2).StartForAll);
  EXPECT_DOUBLE_EQ(Cell(2).ResidualRatio, 0.2);
  EXPECT_EQ(a.Page.Kinetics.Control.MaxIterations, FitControl{}.MaxIterations);
  EXPECT_FALSE(a.Page.Kinetics.ShowZeroConc);
  EXPECT_FALSE(a.Page.Kinetics.RestartIfStalled);
  EXPECT_TRUE(a.Page.Kinetics.NoKinButton.Checked);
}

}  // namespace
}  // namespace delvorin::testing
