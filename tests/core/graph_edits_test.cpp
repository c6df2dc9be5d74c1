// The graph commands on the data: hidden points through the pipeline, labels, excluded
// lines and the injection table cells.
#include "core/graph_edits.h"

#include "core/stages/blank.h"
#include "core/stages/bound.h"
#include "core/stages/zero_crop.h"
#include "stages/stage_fixture.h"

namespace delvorin::testing {
namespace {

class GraphEdits : public StageTest {
 protected:
  // Two flow cells of injection 1 and one of injection 2, y = t, 11 points each.
  void LoadThree() {
    Load({SampledCurve(1, 1, 0.0, 1.0, 11, [](double t) { return t; }),
          SampledCurve(2, 1, 0.0, 1.0, 11, [](double t) { return t; }),
          SampledCurve(1, 2, 0.0, 1.0, 11, [](double t) { return t; })});
  }
  void ZeroOn() {
    a.Page.Zero.StartZeroBox.Text = "0";
    a.Page.Zero.StopZeroBox.Text = "0";
    a.Page.Zero.ZeroCheck.Checked = true;
    ZeroCheckClick(a);
  }
  // Injection 1 at 10 nM, injection 2 at 20 nM, bound responses over 2..8 s.
  void BindBoundRecords() {
    SetConcentration(1, "10n");
    SetConcentration(2, "20n");
    a.Page.Bound.StartBoundBox.Text = "2";
    a.Page.Bound.StopBoundBox.Text = "8";
    a.Page.Bound.BoundCheck.Checked = true;
    BoundCheckClick(a);
  }
  EditedGraph GraphOf(int slot, int shownSlot) const {
    EditedGraph g;
    g.Slot = slot;
    g.Data = PlotData::FromSlot(a.Store.Slot(shownSlot));
    return g;
  }
  int RawLevel(int c, int j) const { return HideLevel(a.Store.Raw().PointFlags(c)[j]); }
  // Whether slot k's curve c still has the point of time t.
  bool HasTime(int k, int c, double t) const {
    for (double x : Xs(k, c))
      if (x == t) return true;
    return false;
  }
};

TEST_F(GraphEdits, PointHiddenOnTheZeroGraphLeavesLaterSlotsAndComesBackOnlyOnAnEarlierGraph) {
  LoadThree();
  ZeroOn();
  ASSERT_TRUE(a.Store.Slot(StageZero).Allocated());
  // The rectangle around t = 4 of the zeroed curves (they are y = t less y(0) = 0).
  const DataRect around4{3.5, 3.5, 4.5, 4.5};
  EXPECT_EQ(HidePoints(a, GraphOf(StageZero, StageZero), around4, true), 3);
  EXPECT_EQ(RawLevel(0, 4), 12);
  EXPECT_FALSE(HasTime(StageZero, 0, 4.0));
  EXPECT_TRUE(HasTime(StageCut, 0, 4.0));
  EXPECT_EQ(Count(StageZero, 0), 10);

  // A recomputation keeps it.
  a.RunPipeline(StageRaw);
  EXPECT_FALSE(HasTime(StageZero, 2, 4.0));

  // Cropping reads the zeroed slot: the point stays away there as well.
  a.Page.Crop.StartCropBox.Text = "0";
  a.Page.Crop.StopCropBox.Text = "10";
  a.Page.Crop.CropCheck.Checked = true;
  CropCheckClick(a);
  ASSERT_TRUE(a.Store.Slot(StageCrop).Allocated());
  EXPECT_FALSE(HasTime(StageCrop, 0, 4.0));

  // "Unhide points" on the Crop page's output graph (slot 3, below level 11) cannot reveal
  // it; on a graph of the cut slot (level 13) it can.
  EXPECT_EQ(HidePoints(a, GraphOf(StageCrop, StageCut), around4, false), 0);
  EXPECT_EQ(RawLevel(0, 4), 12);
  EXPECT_EQ(HidePoints(a, GraphOf(StageCut, StageCut), around4, false), 3);
  EXPECT_EQ(RawLevel(0, 4), 0);
  EXPECT_TRUE(HasTime(StageZero, 0, 4.0));
  EXPECT_TRUE(HasTime(StageCrop, 0, 4.0));
}

TEST_F(GraphEdits, RawGraphLevelsAndTheCurrentCurve) {
  LoadThree();
  EXPECT_EQ(HideLevelOfSlot(StageRaw, false), 14);
  EXPECT_EQ(HideLevelOfSlot(StageRaw, true), 15);
  EXPECT_EQ(HideLevelOfSlot(StageZero, true), 12);
  EXPECT_EQ(HideLevelOfSlot(StageResult, false), 2);
  EXPECT_EQ(HideLevelOfSlot(13, false), 2);

  // Only the current curve, and only inside the rectangle (ends inclusive).
  EditedGraph raw = GraphOf(StageRaw, StageRaw);
  raw.CurrCurve = 1;
  EXPECT_EQ(HidePoints(a, raw, {2.0, 2.0, 3.0, 3.0}, true), 2);
  EXPECT_EQ(RawLevel(1, 2), 14);
  EXPECT_EQ(RawLevel(1, 3), 14);
  EXPECT_EQ(RawLevel(1, 4), 0);
  EXPECT_EQ(RawLevel(0, 2), 0);
  EXPECT_EQ(Count(StageCut, 1), 9);

  // Level 14 is below 15 only: a Zero graph cannot unhide it, a raw graph can.
  ZeroOn();
  EXPECT_EQ(HidePoints(a, GraphOf(StageCut, StageRaw), {0, 0, 10, 10}, false), 0);
  EXPECT_EQ(HidePoints(a, raw, {0, 0, 10, 10}, false), 2);
  EXPECT_EQ(Count(StageCut, 1), 11);
}

TEST_F(GraphEdits, GraphSlotsOfThePages) {
  LoadThree();
  EXPECT_EQ(GraphSlot(a.Store, PageId::Data, GraphRole::DataGraph), StageRaw);
  EXPECT_EQ(GraphSlot(a.Store, PageId::Zero, GraphRole::InputGraph), StageRaw);
  EXPECT_EQ(GraphSlot(a.Store, PageId::Zero, GraphRole::OutputGraph), StageZero);
  EXPECT_EQ(GraphSlot(a.Store, PageId::Crop, GraphRole::InputGraph), StageCut);
  EXPECT_EQ(GraphSlot(a.Store, PageId::Crop, GraphRole::OutputGraph), StageCrop);
  ZeroOn();
  EXPECT_EQ(GraphSlot(a.Store, PageId::Crop, GraphRole::InputGraph), StageZero);
  EXPECT_EQ(GraphSlot(a.Store, PageId::Bound, GraphRole::OutputGraph), StageBound);
  EXPECT_EQ(GraphSlot(a.Store, PageId::Affinity, GraphRole::AffinityGraph), StageAffinity);
  EXPECT_EQ(GraphSlot(a.Store, PageId::Kinetics, GraphRole::KineticsResidual), StageKinetics);
}

TEST_F(GraphEdits, BlankInputGraphHidesPointsOfTheBlanksOnly) {
  LoadThree();
  SetConcentration(1, "0");
  SetConcentration(2, "5n");
  a.Page.Blank.BlankNoneButton.Checked = false;
  a.Page.Blank.BlankAverageButton.Checked = true;
  BlankNoneButtonClick(a);
  BlankPageShow(a);
  const int b = a.Store.FindInputStage(StageBlank);
  EditedGraph g = GraphOf(b, b);
  g.Data.CurveFlags = a.Store.Info().BlankStyle.data();
  ASSERT_EQ(a.Store.Info().BlankStyle[2], CurveNotShown);
  // Everything in the rectangle, but the sample (injection 2) is not drawn there.
  EXPECT_EQ(HidePoints(a, g, {0, 0, 10, 10}, true), 22);
  EXPECT_EQ(RawLevel(0, 5), 13);
  EXPECT_EQ(RawLevel(2, 5), 0);
}

TEST_F(GraphEdits, AffinityGraphExcludesTheLoadedCurvesInsteadOfPoints) {
  LoadThree();
  BindBoundRecords();
  const StageBuffer& bound = a.Store.Slot(StageBound);
  ASSERT_EQ(bound.CurveCount, 3);
  EditedGraph g = GraphOf(StageBound, StageBound);
  g.Mode = PlotMode::Affinity;
  // The records of injection 2 sit at 20 nM, those of injection 1 at 10 nM.
  EXPECT_EQ(HidePoints(a, g, {15e-9, -100, 25e-9, 100}, true), 1);
  EXPECT_TRUE(IsExcluded(a.Store.Raw().CurveFlags[2]));
  EXPECT_FALSE(IsExcluded(a.Store.Raw().CurveFlags[0]));
  EXPECT_EQ(HideLevel(a.Store.Raw().PointFlags(2)[5]), 0);
  // The pipeline ran: the bound records know it.
  for (int c = 0; c < a.Store.Slot(StageBound).CurveCount; ++c) {
    if (a.Store.Slot(StageBound).RawCurve[static_cast<size_t>(c)] == 2) {
      EXPECT_TRUE(IsExcluded(a.Store.Slot(StageBound).CurveFlags[static_cast<size_t>(c)]));
    }
  }
  g.Data = PlotData::FromSlot(a.Store.Slot(StageBound));
  EXPECT_EQ(HidePoints(a, g, {0, -100, 1, 100}, false), 1);
  EXPECT_FALSE(IsExcluded(a.Store.Raw().CurveFlags[2]));
}

TEST_F(GraphEdits, LabelsFollowTheRectangleTheFiltersAndTheRecordKind) {
  LoadThree();
  StageBuffer& raw = a.Store.Raw();
  EditedGraph g = GraphOf(StageRaw, StageRaw);
  int32_t* marks = SlotMarksOfView(a.Store, g.Data, g.Slot);
  ASSERT_EQ(marks, raw.PointFlagData.data());
  // Flow cell 2 only: one curve, points 1..3.
  EXPECT_EQ(LabelPoints(a, g, marks, {1, 1, 3, 3}, true, {2, 0}), 3);
  EXPECT_TRUE(raw.PointFlags(1)[2] & PointLabelled);
  EXPECT_FALSE(raw.PointFlags(0)[2] & PointLabelled);
  // An empty rectangle does nothing; unlabel clears.
  EXPECT_EQ(LabelPoints(a, g, marks, {1, 1, 1, 3}, false, {}), 0);
  EXPECT_EQ(LabelPoints(a, g, marks, {0, 0, 10, 10}, false, {}), 33);
  EXPECT_FALSE(raw.PointFlags(1)[2] & PointLabelled);
  EXPECT_EQ(CountMarks(a.Store).LabelledPoints, 0);

  // Records: bit 14 on an affinity graph, bit 15 on a trend graph, and on the Result page
  // the loaded curve's label flag, from its first graph curve on.
  BindBoundRecords();
  StageBuffer& bound = a.Store.Slot(StageBound);
  EditedGraph kd = GraphOf(StageBound, StageBound);
  kd.Mode = PlotMode::Affinity;
  EXPECT_EQ(LabelPoints(a, kd, bound.PointFlagData.data(), {0, -100, 1, 100}, true, {}), 3);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(bound.PointFlags(c)[kSlotLabels] & 0xc000, 0x4000);
  EXPECT_EQ(CountMarks(a.Store).LabelledRecords, 3);
  EXPECT_EQ(raw.CurveFlags[0] & CurveLabelKd, 0);
  kd.Mode = PlotMode::Trend;
  EXPECT_EQ(
      LabelPoints(a, kd, bound.PointFlagData.data(), {0, -100, 5, 100}, true, {0, 0, true, 2}), 1);
  const int rawOfLast = bound.RawCurve[2];
  EXPECT_TRUE(raw.CurveFlags[static_cast<size_t>(rawOfLast)] & CurveLabelTrend);
  EXPECT_TRUE(bound.PointFlags(2)[kSlotLabels] & 0x8000);
  EXPECT_FALSE(bound.PointFlags(1)[kSlotLabels] & 0x8000);
}

TEST_F(GraphEdits, ResultPageSensorgramLabelsReachTheLoadedPoints) {
  LoadThree();
  ZeroOn();
  EditedGraph g = GraphOf(StageZero, StageZero);
  StageBuffer& zero = a.Store.Slot(StageZero);
  // The graph's curves end at its first graph curve (1): only curve 0 takes part.
  EXPECT_EQ(
      LabelPoints(a, g, a.Store.OwnPointFlags(StageZero), {4, 4, 5, 5}, true, {0, 0, true, 1}), 2);
  EXPECT_TRUE(zero.PointFlags(0)[4] & PointLabelled);
  EXPECT_TRUE(a.Store.Raw().PointFlags(0)[5] & PointLabelled);
  EXPECT_FALSE(a.Store.Raw().PointFlags(1)[5] & PointLabelled);
}

TEST_F(GraphEdits, ExcludeLineHidesTheInjectionCellOnlyWithItsLastCurve) {
  LoadThree();
  const CellPos cell = InjectionCell(1, a.Page.Data.Rows());
  const CellTable& conc = a.Page.Data.SchemeGrid;
  const CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  EXPECT_FALSE(ExcludeLineToggle(a, 7));
  ASSERT_TRUE(ExcludeLineToggle(a, 0));
  EXPECT_TRUE(IsHidden(a.Store.Raw().CurveFlags[0]));
  EXPECT_FALSE(conc.Hidden(cell.col, cell.row));
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 2);
  ASSERT_TRUE(ExcludeLineToggle(a, 1));
  EXPECT_TRUE(conc.Hidden(cell.col, cell.row));
  EXPECT_TRUE(analytes.Hidden(cell.col, cell.row));
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 1);
  EXPECT_EQ(CountMarks(a.Store).HiddenCurves, (std::vector<int>{0, 1}));
  // "Include Line" on one of them shows the injection again.
  ASSERT_TRUE(ExcludeLineToggle(a, 1));
  EXPECT_FALSE(conc.Hidden(cell.col, cell.row));
  EXPECT_FALSE(analytes.Hidden(cell.col, cell.row));
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 2);
}

}  // namespace
}  // namespace delvorin::testing
