// The Kinetics page's table: rows per analyte or per curve with constants of its own, the
// KD texts, the row switches, edits of parameter cells, the curves of concentration 0 and
// the page's controls by name.
#include <cmath>
#include <cstring>

#include "core/load_services.h"
#include "kinetics_page_fixture.h"

namespace delvorin::testing {
namespace {

// Two analytes on flow cell 2, three concentrations each, and a blank.
std::vector<SimCurve> TwoAnalytes() {
  return {{2, 1, 25e-9, 1},
          {2, 2, 100e-9, 1},
          {2, 3, 400e-9, 1},
          {2, 4, 50e-9, 2, 1e5, 1e-3, 80},
          {2, 5, 200e-9, 2, 1e5, 1e-3, 80},
          {2, 6, 800e-9, 2, 1e5, 1e-3, 80},
          {2, 7, 0.0, 1}};
}

class KineticsPageTest : public KineticsPageFixture {};

TEST_F(KineticsPageTest, OneRowPerAnalyteWithTheModelsColumns) {
  Load(TwoAnalytes(), 0.3);
  Prepare(2, 2);
  EXPECT_TRUE(a.Page.Kinetics.KinkakdButton.Checked);
  EXPECT_FALSE(a.Page.Kinetics.NoKinButton.Checked);
  ASSERT_EQ(Grid().RowCount(), 3);
  ASSERT_EQ(Grid().ColCount(), 6);
  const char* titles[] = {"k^a", "k^d", "Rmax", "K^D", "Res sd"};
  for (int col = 1; col <= 5; ++col) {
    EXPECT_EQ(Grid().Text(col, 0), titles[col - 1]);
    EXPECT_EQ(Grid().ReadOnlyCol(col), col >= 4) << col;
  }
  EXPECT_TRUE(Grid().RadioCol(0));
  EXPECT_EQ(Grid().Text(0, 1), "Analyte 1");
  EXPECT_EQ(Grid().Text(0, 2), "Analyte 2");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rec(i).TableRow, 1);
  for (int i = 3; i < 6; ++i) EXPECT_EQ(Rec(i).TableRow, 2);
  // The blank has no row, no model and is not drawn.
  EXPECT_EQ(Rec(6).TableRow, 0);
  EXPECT_EQ(Rec(6).ModelType, 0);
  EXPECT_TRUE(IsNotShown(static_cast<int32_t>(ShownFlags(6))));
  EXPECT_FALSE(IsNotShown(static_cast<int32_t>(ShownFlags(0))));

  // The estimate fills every parameter cell; the KD cell follows from ka and kd.
  EstimateActionExecute(a);
  for (int row = 1; row <= 2; ++row)
    for (int col = 1; col <= 5; ++col) EXPECT_FALSE(Grid().Text(col, row).empty()) << col << row;
  EXPECT_EQ(Grid().Text(4, 1), KineticKDText(Rec(0), false));

  // Model 1 shows kd, the half-life and the residual sd.
  a.Page.Kinetics.Settings(2).KineticModel = 1;
  KineticsPageShow(a);
  EXPECT_TRUE(a.Page.Kinetics.KinkdButton.Checked);
  ASSERT_EQ(Grid().ColCount(), 4);
  EXPECT_EQ(Grid().Text(2, 0), "t^1/2");
  EXPECT_EQ(Grid().Text(2, 1), FormatCompactWithSd(0, std::log(2.0) / Rec(0).Value(BlockKd)));
}

TEST_F(KineticsPageTest, CurvesWithConstantsOfTheirOwnGetRowsLabelledWithTheirNumber) {
  Load(TwoAnalytes(), 0.3);
  Prepare(2, 2);
  // Curve 2 of analyte 1 no longer follows its leader's kd.
  Rec(1).Block(BlockKd).Linked = 0;
  Rec(1).Block(BlockKd).LinkSetByUser = 1;
  KineticsPageShow(a);
  ASSERT_EQ(Grid().RowCount(), 4);
  EXPECT_EQ(Grid().Text(0, 1), "Analyte 1 (1)");
  EXPECT_EQ(Grid().Text(0, 2), "Analyte 1 (2)");
  EXPECT_EQ(Grid().Text(0, 3), "Analyte 2");
  EXPECT_EQ(Rec(0).TableRow, 1);
  EXPECT_EQ(Rec(1).TableRow, 2);
  // Curve 3 still follows curve 1's kd and shares its row.
  EXPECT_EQ(Rec(2).TableRow, 1);
  EXPECT_EQ(Rec(3).TableRow, 3);
}

TEST_F(KineticsPageTest, AnAnalyteWhoseConstantsAllFollowAnotherHasOneRowForAllItsCurves) {
  Load(TwoAnalytes(), 0.3);
  Prepare(2, 2);
  // Analyte 2's curves follow analyte 1's first curve in every constant.
  for (int i = 3; i < 6; ++i)
    for (int block : {BlockKa, BlockKd, BlockRmax}) {
      Rec(i).Block(block).Linked = 1;
      Rec(i).Block(block).LinkTarget = 0;
      Rec(i).Block(block).LinkSetByUser = 1;
    }
  Rec(4).TableRow = 1;  // left from an earlier layout: analyte 1's row
  KineticsPageShow(a);
  ASSERT_EQ(Grid().RowCount(), 3);
  EXPECT_EQ(Grid().Text(0, 2), "Analyte 2");
  for (int i = 3; i < 6; ++i) EXPECT_EQ(Rec(i).TableRow, 2) << i;
  // An edit of analyte 1's row does not reach analyte 2's curves.
  Grid().UserWrite(3, 1, "60");
  EXPECT_EQ(Rec(0).Value(BlockRmax), 60);
  EXPECT_NE(Rec(4).Value(BlockRmax), 60);
}

TEST_F(KineticsPageTest, KDTextsWithAndWithoutUnitsAndThePropagatedSd) {
  TCurveKinetics r;
  r.Block(BlockKa).Value = 1e5;
  r.Block(BlockKd).Value = 1e-3;
  EXPECT_EQ(KineticKDText(r, false), "10.0nM");
  EXPECT_EQ(KineticKDText(r, true), "1.00e-8");

  // Independent errors: the relative variances add.
  r.Block(BlockKa).Sd = 1e4;
  r.Block(BlockKd).Sd = 1e-4;
  double kD = 0;
  double sd = 0;
  ASSERT_TRUE(KineticKD(r, kD, sd));
  EXPECT_NEAR(kD, 1e-8, 1e-20);
  EXPECT_NEAR(sd / kD, std::sqrt(0.01 + 0.01), 1e-12);
  EXPECT_NE(KineticKDText(r, false).find('('), std::string::npos);
  // Errors of ka and kd in full proportion leave KD exact: no sd is shown.
  r.KaKdCovariance = 1e4 * 1e-4;
  ASSERT_TRUE(KineticKD(r, kD, sd));
  EXPECT_EQ(sd, 0.0);
  EXPECT_EQ(KineticKDText(r, false), "10.0nM");
  // No KD without a positive ka.
  r.Block(BlockKa).Value = 0;
  EXPECT_EQ(KineticKDText(r, false), "");
}

TEST_F(KineticsPageTest, NoUnitsItemRewritesTheKDColumn) {
  Load(TwoAnalytes(), 0.3);
  Prepare(2, 2);
  EstimateActionExecute(a);
  const int col = KineticsColumn(a, kKinKD);
  ASSERT_GT(col, 0);
  const std::string molar = Grid().Text(col, 1);
  EXPECT_EQ(molar.back(), 'M');
  ASSERT_EQ(SetControl(a, "NoUnits", "1"), "");
  EXPECT_TRUE(a.Page.Kinetics.NoUnits);
  EXPECT_NE(Grid().Text(col, 1).find('e'), std::string::npos);
  EXPECT_NE(Grid().Text(col, 1).back(), 'M');
}

TEST_F(KineticsPageTest, PressingOneAnalytesSwitchLeavesTheOthersOut) {
  Load(TwoAnalytes(), 0.3);
  Prepare(2, 2);
  EstimateActionExecute(a);
  const std::string both = a.Page.Kinetics.ChisqLabel;
  const std::string row1 = Grid().Text(5, 1);
  ASSERT_FALSE(both.empty());
  ASSERT_NE(both, row1);

  Grid().RadioClick(0, 1, false);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Rec(i).ModelType, 2);
    EXPECT_FALSE(IsNotShown(static_cast<int32_t>(ShownFlags(i))));
  }
  for (int i = 3; i < 6; ++i) {
    EXPECT_EQ(Rec(i).ModelType, 0) << i;
    EXPECT_TRUE(IsNotShown(static_cast<int32_t>(ShownFlags(i)))) << i;
  }
  EXPECT_EQ(a.Page.Kinetics.ChisqLabel, row1);
  // A fit now leaves analyte 2 alone.
  const double ka2 = Rec(3).Value(BlockKa);
  FitRunResult result = RunFlowCellFit(a, nullptr);
  EXPECT_TRUE(result.Ran);
  EXPECT_EQ(Rec(3).Value(BlockKa), ka2);

  // The page shown again keeps the switch; releasing it brings analyte 2 back.
  KineticsPageShow(a);
  EXPECT_TRUE(Grid().ButtonDown(0, 1));
  EXPECT_EQ(Rec(3).ModelType, 0);
  ASSERT_EQ(SetControl(a, "KineticsGrid[A1]", "0"), "");
  EXPECT_EQ(Rec(3).ModelType, 2);
  EXPECT_FALSE(IsNotShown(static_cast<int32_t>(ShownFlags(3))));

  // A reset forgets the table, its switches and read-outs.
  Grid().RadioClick(0, 2, false);
  ResetAnalysis(a);
  EXPECT_EQ(Grid().RowCount(), 1);
  EXPECT_FALSE(Grid().ButtonDown(0, 2));
  EXPECT_TRUE(a.Page.Kinetics.ChisqLabel.empty());
  EXPECT_TRUE(a.Page.Kinetics.DiagnosticsLabel.empty());
  EXPECT_TRUE(a.Page.Kinetics.NoKinButton.Checked);
}

TEST_F(KineticsPageTest, TypedValuesGoToTheRowsCurvesAndAnEmptiedCellIsEstimatedAgain) {
  Load(TwoAnalytes(), 0.3);
  Prepare(2, 2);
  EstimateActionExecute(a);
  a.Page.Kinetics.Settings(2).FitDone = true;
  Grid().UserWrite(1, 1, "3.5e5");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Rec(i).Value(BlockKa), 3.5e5);
    EXPECT_STREQ(Rec(i).Block(BlockKa).Text, "3.5e5");
  }
  EXPECT_FALSE(a.Page.Kinetics.Settings(2).FitDone);
  EXPECT_TRUE(a.SchemeEdited);
  Grid().UserWrite(1, 2, "4e4");
  EXPECT_EQ(Rec(4).Value(BlockKa), 4e4);

  // Deleting row 1's ka cell and estimating re-estimates ka for row 1 only.
  Grid().ClearSelection();
  Grid().PressCell(1, 1, false, false);
  Grid().ClearSelected();
  EXPECT_EQ(Grid().Text(1, 1), "");
  const double kd1 = Rec(0).Value(BlockKd);
  EstimateActionExecute(a);
  EXPECT_GT(Rec(0).Value(BlockKa), 0);
  EXPECT_NE(Rec(0).Value(BlockKa), 3.5e5);
  EXPECT_FALSE(Grid().Text(1, 1).empty());
  EXPECT_EQ(Rec(0).Value(BlockKd), kd1);
  EXPECT_EQ(Rec(4).Value(BlockKa), 4e4);
  EXPECT_EQ(Grid().Text(1, 2), "4e4");

  // Through the control registry, as a script types it.
  ASSERT_EQ(SetControl(a, "KineticsGrid[C2]", "0.002"), "");
  EXPECT_EQ(Rec(5).Value(BlockKd), 0.002);
  EXPECT_NE(SetControl(a, "KineticsGrid[E1]", "1"), "");  // Res sd is computed
  EXPECT_NE(SetControl(a, "KineticsGrid[B9]", "1"), "");
}

TEST_F(KineticsPageTest, ZeroConcentrationCurvesAreFittedOnlyWhenShown) {
  Load(TwoAnalytes(), 0.3);
  a.Page.Kinetics.ShowZeroConc = true;
  Prepare(2, 2);
  EXPECT_EQ(Rec(6).ModelType, 2);
  EXPECT_EQ(Rec(6).TableRow, 0);
  EXPECT_FALSE(IsNotShown(static_cast<int32_t>(ShownFlags(6))));
  EXPECT_EQ(Grid().RowCount(), 3);
  EstimateActionExecute(a);
  // The blank's model is the bulk jump alone: it still counts in the statistics.
  int first = 0;
  int last = 0;
  ASSERT_TRUE(KineticsFlowCellRange(a, 2, first, last));
  EXPECT_EQ(CurveFitStatistics(a, first, last), 0);
  EXPECT_GT(Rec(6).PointsUsed, 0);

  a.Page.Kinetics.ShowZeroConc = false;
  KineticsPageShow(a);
  EXPECT_EQ(Rec(6).ModelType, 0);
  EXPECT_TRUE(IsNotShown(static_cast<int32_t>(ShownFlags(6))));
}

TEST_F(KineticsPageTest, WarningsForTheReferenceAndForNoConcentrations) {
  std::vector<SimCurve> sims = {{1, 1, 0.0}, {1, 2, 0.0}, {2, 3, 1e-7}, {2, 4, 2e-7}};
  Load(sims, 0.3);
  Prepare(1, 2);
  EXPECT_TRUE(a.Page.Kinetics.KinWarningLabel.Visible);
  EXPECT_EQ(a.Page.Kinetics.KinWarningLabel.Text, kKinWarnZeroConc);
  EXPECT_FALSE(a.Page.Kinetics.NoKinWarnVisible);

  a.Page.Ref.RefNoneButton.Checked = false;
  a.Page.Ref.Ref2Button.Checked = true;
  a.Page.Kinetics.KinFcTab.ItemIndex = 1;
  KinFcTabChange(a);
  EXPECT_EQ(a.Page.Kinetics.KinWarningLabel.Text, kKinWarnReference);
  EXPECT_EQ(a.Page.Kinetics.Settings(2).KineticModel, 0);
  EXPECT_TRUE(a.Page.Kinetics.NoKinButton.Checked);
  EXPECT_EQ(Grid().RowCount(), 1);
}

TEST_F(KineticsPageTest, ResidualsFollowTheModelAndTheSplitter) {
  Load(TwoAnalytes(), 0.0);
  Prepare(2, 2);
  // The true constants: the residuals vanish.
  for (int i = 0; i < 6; ++i) {
    Rec(i).Block(BlockKa).Value = sims_[static_cast<size_t>(i)].ka;
    Rec(i).Block(BlockKd).Value = sims_[static_cast<size_t>(i)].kd;
    Rec(i).Block(BlockRmax).Value = sims_[static_cast<size_t>(i)].rmax;
  }
  ComputeResiduals(a);
  const int k = PositionOf(1);
  double largest = 0;
  for (int i = 0; i < 301; ++i)
    largest = std::max(largest, std::fabs(a.Store.KineticResidualY(k)[static_cast<size_t>(i)]));
  EXPECT_LT(largest, 1e-9);
  ShowResidualSd(a);
  EXPECT_EQ(a.Page.Kinetics.ChisqLabel, "0.000");

  // A changed Rmax shows in the residuals, but not while the residual graph has no height.
  Rec(0).Block(BlockRmax).Value = 60;
  KinPlotSplitterMoved(a, 0.0);
  EXPECT_EQ(a.Store.KineticResidualY(PositionOf(0))[100], 0.0);
  KinPlotSplitterMoved(a, 0.3);
  EXPECT_DOUBLE_EQ(a.Page.Kinetics.Settings(2).ResidualRatio, 0.3);
  EXPECT_LT(a.Store.KineticResidualY(PositionOf(0))[100], -1.0);
}

// The residuals that showing the page writes while it sums the squares are those the
// residuals alone give, bit for bit, and a curve the page does not show keeps its row.
TEST_F(KineticsPageTest, ShowingThePageGivesTheResidualsOfTheirOwnRun) {
  for (const int model : {1, 2}) {
    SCOPED_TRACE(model);
    Load(TwoAnalytes(), 0.3);
    Prepare(2, model);
    EstimateActionExecute(a);
    Rec(0).Block(BlockKd).Value *= 1.5;  // residuals well away from the noise
    const auto rows = [&] {
      std::vector<double> all;
      for (int i = 0; i < 7; ++i) {
        const auto r = a.Store.KineticResidualY(PositionOf(i));
        all.insert(all.end(), r.begin(), r.end());
      }
      return all;
    };
    const auto fill = [&](double v) {
      for (int i = 0; i < 7; ++i) {
        const auto r = a.Store.KineticResidualY(PositionOf(i));
        std::fill(r.begin(), r.end(), v);
      }
    };
    fill(-7.0);
    KineticsPageShow(a);
    const std::vector<double> shown = rows();
    fill(-7.0);
    ComputeResiduals(a);
    const std::vector<double> alone = rows();
    ASSERT_EQ(shown.size(), alone.size());
    EXPECT_EQ(std::memcmp(shown.data(), alone.data(), shown.size() * sizeof(double)), 0);
    EXPECT_EQ(a.Store.KineticResidualY(PositionOf(6))[100], -7.0);  // the blank: not shown
    EXPECT_NE(a.Store.KineticResidualY(PositionOf(0))[200], -7.0);
  }
}

// A host that shows no graphs gets the residual sds of the page, but nothing writes the
// residuals only the residual graph reads.
TEST_F(KineticsPageTest, AHostWithoutGraphsGetsTheResidualSdsButNoResiduals) {
  Load(TwoAnalytes(), 0.3);
  Prepare(2, 2);
  EstimateActionExecute(a);
  const auto residual = [&] { return a.Store.KineticResidualY(PositionOf(0)); };
  const std::string shownSd = a.Page.Kinetics.ChisqLabel;
  ASSERT_FALSE(shownSd.empty());
  ASSERT_NE(residual()[200], 0.0);
  std::fill(residual().begin(), residual().end(), -7.0);
  host.showsPageGraphs = false;
  KineticsPageShow(a);
  EXPECT_EQ(a.Page.Kinetics.ChisqLabel, shownSd);
  EXPECT_EQ(residual()[200], -7.0);
  host.showsPageGraphs = true;
  KineticsPageShow(a);
  EXPECT_NE(residual()[200], -7.0);
}

TEST_F(KineticsPageTest, ModelButtonsAndFlowCellTabByName) {
  Load(TwoAnalytes(), 0.3);
  Prepare(2, 2);
  ASSERT_EQ(SetControl(a, "KinkdButton", "1"), "");
  EXPECT_EQ(a.Page.Kinetics.Settings(2).KineticModel, 1);
  EXPECT_EQ(Grid().Text(1, 0), "k^d");
  EXPECT_FALSE(Grid().Text(1, 1).empty());  // estimated at once
  EXPECT_NE(SetControl(a, "KinkdButton", "0"), "");

  ASSERT_EQ(SetControl(a, "KinFcTab", "0"), "");
  EXPECT_EQ(KineticsFlowCell(a), 1);
  EXPECT_TRUE(a.Page.Kinetics.NoKinButton.Checked);
  EXPECT_EQ(ControlValue(a, "KinFcTab"), "0");

  // While a script sets controls the model is only stored.
  a.UpdatingControls = true;
  ASSERT_EQ(SetControl(a, "KinkmkakdButton", "1"), "");
  a.UpdatingControls = false;
  EXPECT_EQ(a.Page.Kinetics.Settings(1).KineticModel, 3);
}

TEST_F(KineticsPageTest, TheTabReadsInCapitalsWhileAFlowCellHasAModel) {
  Load(TwoAnalytes(), 0.3);
  EXPECT_EQ(a.TabCaption(PageId::Kinetics), "Kinetics");
  Prepare(2, 2);
  EXPECT_EQ(a.TabCaption(PageId::Kinetics), "KINETICS");
}

TEST_F(KineticsPageTest, TheDelayedRefreshInvalidatesTheFit) {
  Load(TwoAnalytes(), 0.3);
  Prepare(2, 2);
  ASSERT_EQ(RunFlowCellFit(a, nullptr).Status, 0);
  ASSERT_TRUE(a.Page.Kinetics.Settings(2).FitDone);
  ASSERT_GT(Rec(0).Block(BlockKa).Sd, 0);
  SetBlockText(Rec(0).Block(BlockJump), "typed (0)");
  SetBlockText(Rec(0).Block(BlockA0), "typed 5");
  a.ScheduleRun(StageKinetics);
  a.TimerExpired();
  EXPECT_FALSE(a.Page.Kinetics.Settings(2).FitDone);
  EXPECT_EQ(Rec(0).Block(BlockKa).Sd, 0.0);
  EXPECT_EQ(Grid().Text(1, 1).find('('), std::string::npos);
  // Only texts with an sd are rewritten.
  EXPECT_EQ(std::string(Rec(0).Block(BlockJump).Text),
            FormatCompactWithSd(0, Rec(0).Value(BlockJump)));
  EXPECT_STREQ(Rec(0).Block(BlockA0).Text, "typed 5");
  EXPECT_FALSE(a.Page.Kinetics.ChisqLabel.empty());
  EXPECT_TRUE(a.Store.Slot(StageKinetics).Allocated());
}

}  // namespace
}  // namespace delvorin::testing
