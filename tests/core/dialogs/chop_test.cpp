// Chopping injections: the pieces of a cut curve, the new injection numbers, the injection
// tables' cells and the time windows after a chop.
#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/dialogs/chop.h"
#include "core/flags.h"
#include "core/scheme.h"
#include "fit/number_text.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

TEST(CutCurve, PointsAtACutStayInTheEarlierPieceAndLaterPiecesStartAtTheirCut) {
  const std::vector<double> x = {0, 10, 20, 30, 40, 50};
  const std::vector<double> y = {1, 2, 3, 4, 5, 6};
  const std::vector<int32_t> flags = {0, 0, 7, 0, 0, 9};
  const auto pieces = CutCurve(x.data(), y.data(), flags.data(), 6, {20, 35});
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].X, (std::vector<double>{0, 10, 20}));
  EXPECT_EQ(pieces[0].PointFlags, (std::vector<int32_t>{0, 0, 7}));
  EXPECT_EQ(pieces[1].X, (std::vector<double>{10}));  // 30 - 20
  EXPECT_EQ(pieces[1].Y, (std::vector<double>{4}));
  EXPECT_EQ(pieces[2].X, (std::vector<double>{5, 15}));  // 40 and 50 less 35
  EXPECT_EQ(pieces[2].PointFlags, (std::vector<int32_t>{0, 9}));
}

TEST(CutCurve, CutsOutsideOrBetweenSamplesLeaveEmptyPieces) {
  const std::vector<double> x = {50, 60, 70};
  const std::vector<double> y = {1, 2, 3};
  const std::vector<int32_t> flags = {0, 0, 0};
  // Before the first point: piece 0 is empty, piece 1 holds all, shifted by the cut.
  auto pieces = CutCurve(x.data(), y.data(), flags.data(), 3, {20});
  EXPECT_TRUE(pieces[0].X.empty());
  EXPECT_EQ(pieces[1].X, (std::vector<double>{30, 40, 50}));
  // Two cuts between the same two samples: the piece between them has no point, and the
  // next sample goes to the piece after the second cut.
  pieces = CutCurve(x.data(), y.data(), flags.data(), 3, {61, 65});
  EXPECT_EQ(pieces[0].X, (std::vector<double>{50, 60}));
  EXPECT_TRUE(pieces[1].X.empty());
  EXPECT_EQ(pieces[2].X, (std::vector<double>{5}));
  // Times that go back after the last cut never run past the last piece.
  const std::vector<double> back = {0, 30, 10};
  pieces = CutCurve(back.data(), y.data(), flags.data(), 3, {20});
  EXPECT_EQ(pieces[0].X.size() + pieces[1].X.size(), 3u);
}

class ChopTest : public ::testing::Test {
 protected:
  // Injections 1..injections of the given flow cells, sampled every 10 s from 0 to 200 s.
  void Load(int injections, std::vector<int> flowCells = {1}) {
    std::vector<TestCurve> curves;
    for (int n = 1; n <= injections; ++n)
      for (int fc : flowCells)
        curves.push_back(SampledCurve(fc, n, 0.0, 10.0, 21, [n](double t) { return n * t; }));
    ASSERT_TRUE(LoadCurves(a, curves));
    LayoutScheme(a);
    for (int n = 1; n <= injections; ++n) Conc().SetText(1, n, std::to_string(n) + "n");
  }
  CellTable& Conc() { return a.Page.Data.SchemeGrid; }
  void Select(int injection) {
    const CellPos cell = InjectionCell(injection, a.Page.Data.Rows());
    Conc().SetSelected(cell.col, cell.row, true);
  }
  std::vector<int> Injections() const { return a.Store.Info().Injection; }

  RecordingHost host;
  Analysis a{host};
};

TEST_F(ChopTest, OneCutInTheSecondOfFiveInjections) {
  Load(5);
  // A table edit made before the chop names a cell that the chop moves: it cannot be undone.
  a.Undo.RecordGridStep("SchemeGrid", PageId::Data, 2, 1, 2, 1, "9n", "2n", StageRaw);
  ASSERT_TRUE(a.Undo.CanUndo());
  Select(2);
  ASSERT_TRUE(ChopItemClick(a));
  ASSERT_TRUE(ApplyChop(a, {100.0}));
  EXPECT_FALSE(a.Undo.CanUndo());
  EXPECT_EQ(Injections(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  const StageBuffer& raw = a.Store.Raw();
  ASSERT_EQ(raw.CurveCount, 6);
  // Injection 2's first piece up to 100 s, its second from 110 s on, shifted to 10 s.
  EXPECT_EQ(raw.PointCount[1], 11);
  EXPECT_DOUBLE_EQ(raw.X(1)[10], 100.0);
  EXPECT_EQ(raw.PointCount[2], 10);
  EXPECT_DOUBLE_EQ(raw.X(2)[0], 10.0);
  EXPECT_DOUBLE_EQ(raw.Y(2)[0], 2 * 110.0);
  EXPECT_EQ(raw.RawPointIndex(2)[3], 3);
  EXPECT_EQ(raw.RawCurve[5], 5);
  EXPECT_EQ(raw.PointCount[3], 21);  // old injection 3, whole
  // The injection table's cells follow, in injection order: 1, 2, 2, 3, 4, 5.
  const std::vector<std::string> expected = {"1n", "2n", "2n", "3n", "4n", "5n"};
  for (int n = 1; n <= 6; ++n) {
    const CellPos cell = InjectionCell(n, a.Page.Data.Rows());
    EXPECT_EQ(Conc().Text(cell.col, cell.row), expected[static_cast<size_t>(n - 1)]) << n;
    EXPECT_FALSE(Conc().Blocked(cell.col, cell.row)) << n;
  }
  EXPECT_DOUBLE_EQ(a.Store.Info().Concentration[2], 2e-9);
  // The pipeline ran from the cut stage on the new curves.
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 6);
}

TEST_F(ChopTest, FlowCellsOfAChoppedInjectionAreCutAlike) {
  Load(3, {1, 2});
  Select(3);
  ASSERT_TRUE(ChopItemClick(a));
  ASSERT_TRUE(ApplyChop(a, {150.0, 50.0}));  // in any order
  EXPECT_EQ(Injections(), (std::vector<int>{1, 1, 2, 2, 3, 4, 5, 3, 4, 5}));
  EXPECT_EQ(a.Store.Info().FlowCell, (std::vector<int>{1, 2, 1, 2, 1, 1, 1, 2, 2, 2}));
  const StageBuffer& raw = a.Store.Raw();
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(raw.PointCount[static_cast<size_t>(4 + k)],
              raw.PointCount[static_cast<size_t>(7 + k)]);
  EXPECT_EQ(raw.PointCount[4], 6);  // 0..50
  EXPECT_EQ(raw.PointCount[5], 10);
  EXPECT_EQ(raw.PointCount[6], 5);
}

TEST_F(ChopTest, MarksAndRecordsTravelWithEveryPiece) {
  Load(2);
  StageBuffer& raw = a.Store.Raw();
  raw.CurveFlags[1] |= CurveExcluded;
  a.Store.Info().BlankRemoved[1] = 1;
  a.Store.Info().Kinetics[1].Blocks[0].LinkTarget = 1;  // itself
  a.Store.Info().Kinetics[0].Blocks[0].LinkTarget = 1;  // the chopped curve
  Select(2);
  ASSERT_TRUE(ChopItemClick(a));
  ASSERT_TRUE(ApplyChop(a, {100.0}));
  const CurveInfo& info = a.Store.Info();
  for (size_t c : {1u, 2u}) {
    EXPECT_TRUE(a.Store.Raw().CurveFlags[c] & CurveExcluded) << c;
    EXPECT_EQ(info.BlankRemoved[c], 1) << c;
    EXPECT_EQ(info.Kinetics[c].Blocks[0].LinkTarget, static_cast<int>(c)) << c;
  }
  EXPECT_EQ(info.Kinetics[0].Blocks[0].LinkTarget, 1);
}

TEST_F(ChopTest, NothingChangesWithoutSelectionOrCuts) {
  Load(3);
  EXPECT_FALSE(ChopItemClick(a));  // no cell selected
  Select(1);
  ASSERT_TRUE(ChopItemClick(a));
  EXPECT_FALSE(ApplyChop(a, {}));
  EXPECT_FALSE(a.Page.Chop.Open);
  EXPECT_EQ(a.Store.Raw().CurveCount, 3);
  EXPECT_EQ(Injections(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ChopTest, TheGraphShowsOnlyTheChosenCurvesAndNoneBold) {
  Load(3, {1, 2});
  a.Store.Raw().CurveFlags[2] |= CurveBold;
  Select(2);
  std::vector<int32_t> flags;
  EXPECT_EQ(ChopDisplayFlags(a, flags), 2);
  for (size_t c = 0; c < flags.size(); ++c) {
    EXPECT_EQ(IsNotShown(flags[c]), c != 2 && c != 3) << c;
    EXPECT_FALSE(flags[c] & CurveBold) << c;
  }
}

TEST_F(ChopTest, TimeWindowsInsideTheNewRangeAreKeptOthersRefilled) {
  Load(1);
  a.Page.Zero.StartZeroBox.Text = "10";
  a.Page.Zero.StopZeroBox.Text = "50";
  a.Page.Crop.StartCropBox.Text = "120";
  a.Page.Crop.StopCropBox.Text = "150";
  a.Page.Dmso.InjEndBox.Text = "180";
  a.WindowSetByUser[StageCrop] = true;
  Select(1);
  ASSERT_TRUE(ChopItemClick(a));
  ASSERT_TRUE(ApplyChop(a, {100.0}));  // the data now run from 0 to 100 s
  EXPECT_EQ(a.Page.Zero.StartZeroBox.Text, "10");
  EXPECT_EQ(a.Page.Zero.StopZeroBox.Text, "50");
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Crop.StartCropBox.Text, -1), 25.0);
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Crop.StopCropBox.Text, -1), 50.0);
  EXPECT_DOUBLE_EQ(ParseNumber(a.Page.Dmso.InjEndBox.Text, -1), 75.0);
  EXPECT_FALSE(a.WindowSetByUser[StageCrop]);
}

TEST(ChopCutsText, ReadsTimeListsAndRefusesAnythingElse) {
  std::vector<double> cuts;
  ASSERT_TRUE(ParseChopCuts("250.5, 100;7", cuts));
  EXPECT_EQ(cuts, (std::vector<double>{7, 100, 250.5}));
  EXPECT_EQ(ChopCutsText(cuts), "7,100,250.5");
  for (const char* bad : {"", "100,", "abc", "1e999", "10 s"})
    EXPECT_FALSE(ParseChopCuts(bad, cuts)) << bad;
  EXPECT_EQ(cuts.size(), 3u);  // a refused text leaves the cuts as they were
}

}  // namespace
}  // namespace delvorin::testing
