#include "core/curve_store.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/flags.h"
#include "support/synthetic_run.h"

namespace delvorin {
namespace {

using testing::FillRaw;
using testing::SampledCurve;
using testing::TestCurve;

class CountingEvents : public StoreEvents {
 public:
  void BadAllocation() override { ++bad; }
  void RawAllocated() override { ++rawAllocated; }
  void BeforeFree() override { ++beforeFree; }
  void RawFreed() override { ++rawFreed; }
  void StagesFreed(int) override {}
  int bad = 0, rawAllocated = 0, beforeFree = 0, rawFreed = 0;
};

TEST(CurveStoreAllocation, InitialValuesAndRefusals) {
  CountingEvents events;
  CurveStore store(&events);
  ASSERT_TRUE(store.AllocateStage(StageRaw, 3, 5));
  EXPECT_EQ(events.rawAllocated, 1);
  const StageBuffer& raw = store.Raw();
  EXPECT_EQ(raw.CurveCount, 3);
  EXPECT_EQ(raw.Capacity, 5);
  EXPECT_EQ(raw.RawCurve, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(raw.CurveFlags, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(raw.RawPointIndex(2)[4], 4);
  EXPECT_EQ(store.Info().Analyte, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(store.Info().AutoAlign[1], 1);

  ASSERT_TRUE(store.AllocateStage(StageZero, 2, 4));
  EXPECT_EQ(store.Slot(StageZero).RawCurve, (std::vector<int32_t>{0, 0}));

  // Refused requests leave the slot as it was and say so once each.
  EXPECT_FALSE(store.AllocateStage(StageCrop, 0, 10));
  EXPECT_FALSE(store.AllocateStage(StageCrop, 10, 0));
  EXPECT_FALSE(store.AllocateStage(StageZero, 1'000'000'000, 1'000'000'000));
  EXPECT_EQ(events.bad, 3);
  EXPECT_FALSE(store.Slot(StageCrop).Allocated());
  EXPECT_EQ(store.Slot(StageZero).CurveCount, 2);

  ASSERT_TRUE(store.AllocateStage(StageKinetics, 2, 7));
  EXPECT_EQ(store.KineticResidualY(1).size(), 7u);
  store.FreeStagesFrom(StageAlign);
  EXPECT_TRUE(store.KineticResidualY(1).empty());
  EXPECT_TRUE(store.Slot(StageZero).Allocated());
  EXPECT_EQ(events.rawFreed, 0);
  store.FreeStagesFrom(StageRaw);
  EXPECT_EQ(events.rawFreed, 1);
  EXPECT_TRUE(store.Info().Empty());
  EXPECT_EQ(store.Slot(StageZero).CurveCount, 0);
  EXPECT_GE(events.beforeFree, 2);
}

TEST(CurveStoreSearch, InputAndDisplayStages) {
  CurveStore store;
  for (int k : {0, 1, 3}) ASSERT_TRUE(store.AllocateStage(k, 1, 1));
  EXPECT_EQ(store.FindInputStage(5), 3);
  EXPECT_EQ(store.FindInputStage(3), 1);
  EXPECT_EQ(store.FindInputStage(1), 0);
  EXPECT_EQ(store.FindInputStage(0), 0);
  EXPECT_EQ(store.FindInputStage(-3), 0);
  EXPECT_EQ(store.FindDisplayStage(2), 0);  // StageCut is passed over

  CurveStore full;
  for (int k = 0; k <= 8; ++k) ASSERT_TRUE(full.AllocateStage(k, 1, 1));
  EXPECT_EQ(full.FindDisplayStage(9), 7);  // StageScale is passed over too
  EXPECT_EQ(full.FindInputStage(9), 8);
  EXPECT_EQ(full.FindInputStage(14), 8);
}

TEST(CurveStoreSearch, TimeRangeIgnoresEmptyCurves) {
  CurveStore store;
  EXPECT_EQ(store.StageTimeRange(StageRaw), (std::pair<double, double>{0, 0}));
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {5, 6, 7}, {0, 0, 0}}, TestCurve{2, 1, 0, {}, {}},
                              TestCurve{3, 1, 0, {-2, 3}, {0, 0}}}));
  EXPECT_EQ(store.StageTimeRange(StageRaw), (std::pair<double, double>{-2, 7}));
}

TEST(CurveStoreWindow, StatisticsIncludeBothEnds) {
  CurveStore store;
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {0, 1, 2, 3, 4}, {1, 2, 4, 8, 16}}}));
  int n = 0;
  EXPECT_DOUBLE_EQ(store.WindowSum(0, 0, 1, 3, n), 14.0);
  EXPECT_EQ(n, 3);
  EXPECT_DOUBLE_EQ(store.WindowMean(0, 0, 1, 3, n), 14.0 / 3);
  EXPECT_DOUBLE_EQ(store.WindowSumSquares(0, 0, 1, 3, n), 4 + 16 + 64);
  // Sample sd of {2, 4, 8}: mean 14/3, sum of squared deviations 168/9, over n - 1 = 2.
  EXPECT_NEAR(store.WindowSd(0, 0, 1, 3, 100.0, n), std::sqrt(168.0 / 9 / 2), 1e-12);
  EXPECT_DOUBLE_EQ(store.WindowSd(0, 0, 2, 2, 4.0, n), 0.0);
  EXPECT_EQ(n, 1);
  EXPECT_DOUBLE_EQ(store.WindowMean(0, 0, 10, 20, n), 0.0);
  EXPECT_EQ(n, 0);
  EXPECT_DOUBLE_EQ(store.WindowSum(0, 5, 0, 4, n), 0.0);  // no such curve
  EXPECT_EQ(n, 0);
  // A constant window: rounding must not turn a zero variance into a tiny positive sd.
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {0, 1, 2}, {0.1, 0.1, 0.1}}}));
  EXPECT_DOUBLE_EQ(store.WindowSd(0, 0, 0, 2, 0.1, n), 0.0);
}

TEST(CurveStoreInterpolate, EndsPointsAndBetween) {
  CurveStore store;
  ASSERT_TRUE(FillRaw(
      store, {TestCurve{1, 1, 0, {0, 1, 2, 4}, {10, 20, 40, 0}}, TestCurve{1, 2, 0, {}, {}}}));
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, -5), 10);
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 99), 0);
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 1), 20);
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 2), 40);
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 1.5), 30);
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 3), 20);  // past the guessed index
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 1, 1), 0);   // no points
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 7, 1), 0);   // no such curve
}

TEST(CurveStoreInterpolate, AnOvershootingGuessIsWalkedBackOnACurvedResponse) {
  // Uneven sampling and a sample interval guess of 0.25 s: the guessed index (t / 0.25)
  // lies past the segment that holds t, and only the walk back finds it. On this curve the
  // wrong segment's line gives a different value everywhere (a straight line would not).
  CurveStore store;
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {0, 1, 2, 4}, {10, 20, 40, 0}}}));
  store.Info().SampleInterval[0] = 0.25;
  // Segment [0, 1]: 10 + 10 t; [1, 2]: 20 + 20 (t - 1); [2, 4]: 40 - 20 (t - 2).
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 0.5), 15);   // guess 2, walked back to 0
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 0.9), 19);   // guess 3, walked back to 0
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 1.5), 30);   // guess 6, walked back to 1
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 1.75), 35);  // guess 7, walked back to 1
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 1), 20);     // on a point
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 2), 40);
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 3.5), 10);  // last segment
  EXPECT_DOUBLE_EQ(store.InterpolateAt(0, 0, 4), 0);
}

TEST(CurveStoreInterpolate, BadGuessesStillFindTheSegment) {
  CurveStore store;
  auto curve = SampledCurve(1, 1, 0.0, 0.5, 200, [](double t) { return 3 * t; });
  ASSERT_TRUE(FillRaw(store, {curve}));
  for (double interval : {0.0, 0.5, 1e-300, 1e300, -1.0, 7.0}) {
    store.Info().SampleInterval[0] = interval;
    for (double t : {0.1, 33.3, 99.4, 50.0})
      EXPECT_NEAR(store.InterpolateAt(0, 0, t), 3 * t, 1e-9) << interval << " " << t;
  }
}

// Raw curve 0 with a point hidden at each level: its HideLevel decides where it survives.
TEST(CurveStoreCopy, SubtractionsDropByInputSlotAndKeepFlags) {
  CurveStore store;
  ASSERT_TRUE(FillRaw(
      store, {TestCurve{1, 1, 0, {0, 1, 2, 3}, {5, 6, 7, 8}}, TestCurve{2, 1, 0, {0, 3}, {1, 4}}}));
  auto flags = store.Raw().PointFlags(0);
  flags[1] = WithHideLevel(PointLabelled, 10);  // hidden on the align page's graph
  flags[2] = 9;
  ASSERT_TRUE(store.AllocateStage(StageReference, 2, 4));
  // Input slot 4: drop level 10, so point 1 goes and point 2 stays.
  ASSERT_TRUE(store.AllocateStage(StageAlign, 2, 4));
  store.Slot(StageAlign) = store.Raw();
  // The stage first settles the indices of its slot (here a table of its own: a point goes).
  store.FollowIndices(StageReference, StageAlign, DropLevelAfterInput(StageAlign));
  EXPECT_FALSE(store.Slot(StageReference).IdentityIndices());
  store.CopySubtractCurve(StageReference, 0, StageRaw, 1, StageAlign, 0);
  const StageBuffer& ref = store.Slot(StageReference);
  ASSERT_EQ(ref.PointCount[0], 3);
  EXPECT_EQ(ref.RawPointIndex(0)[1], 2);
  EXPECT_EQ(ref.PointFlags(0)[1], 9);
  EXPECT_DOUBLE_EQ(ref.Y(0)[0], 5 - 1);
  EXPECT_DOUBLE_EQ(ref.Y(0)[1], 7 - 3);
  EXPECT_DOUBLE_EQ(ref.Y(0)[2], 8 - 4);

  // Input slot 3: drop level 11, point 1 (level 10) survives with its label mark.
  store.CopySubtractConstant(StageReference, 1, 2.0, 1.5, 3, 0);  // slot 3 empty: no-op
  EXPECT_EQ(ref.PointCount[1], 0);
  store.Slot(StageCrop) = store.Raw();
  store.CopySubtractConstant(StageReference, 1, 2.0, 1.0, StageCrop, 0);
  ASSERT_EQ(ref.PointCount[1], 4);
  EXPECT_EQ(ref.PointFlags(1)[1], WithHideLevel(PointLabelled, 10));
  EXPECT_EQ((std::vector<double>(ref.Y(1).begin(), ref.Y(1).begin() + 4)),
            (std::vector<double>{3, 4, 7, 8}));

  store.AddCurve(StageReference, 1, StageRaw, 1);
  EXPECT_DOUBLE_EQ(ref.Y(1)[0], 3 + 1);
  EXPECT_DOUBLE_EQ(ref.Y(1)[2], 7 + 3);
}

TEST(CurveStoreSampleInterval, TakesTheSmallestPositiveStep) {
  CurveStore store;
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {0, 2, 2, 3, 5}, {0, 0, 0, 0, 0}},
                              TestCurve{1, 2, 0, {0, 1, 1.5}, {0, 0, 0}}}));
  store.Info().SampleInterval = {0.0, 1.0};
  store.UpdateSampleIntervals();
  EXPECT_DOUBLE_EQ(store.Info().SampleInterval[0], 1.0);
  EXPECT_DOUBLE_EQ(store.Info().SampleInterval[1], 0.5);
  store.UpdateSampleIntervals();  // never reset between runs
  EXPECT_DOUBLE_EQ(store.Info().SampleInterval[1], 0.5);
}

TEST(CurveStoreMerge, NewInjectionsFollowTheOldOnes) {
  CurveStore store;
  std::vector<TestCurve> old;
  for (int i = 0; i < 3; ++i) old.push_back(TestCurve{i + 1, 10 + i, 1e-9 * i, {0, 1}, {1, 2}});
  ASSERT_TRUE(FillRaw(store, old));
  store.Raw().CurveFlags[1] = CurveHidden | 3;
  store.Info().InjectionTime[0] = 42.0;
  store.SetAsideRaw();
  EXPECT_FALSE(store.Raw().Allocated());

  std::vector<TestCurve> added;
  for (int i = 0; i < 4; ++i) added.push_back(TestCurve{2, i + 1, 5e-9, {0, 1, 2}, {7, 8, 9}});
  ASSERT_TRUE(FillRaw(store, added));
  ASSERT_TRUE(store.MergeRaw());
  const StageBuffer& raw = store.Raw();
  ASSERT_EQ(raw.CurveCount, 7);
  EXPECT_EQ(raw.Capacity, 3);
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 2, 3, 2, 2, 2, 2}));
  EXPECT_EQ(raw.CurveFlags[1], CurveHidden | 3);
  EXPECT_EQ(raw.PointCount[0], 2);
  EXPECT_EQ(raw.PointCount[6], 3);
  EXPECT_DOUBLE_EQ(raw.Y(6)[2], 9);
  EXPECT_DOUBLE_EQ(store.Info().Concentration[2], 2e-9);
  EXPECT_DOUBLE_EQ(store.Info().InjectionTime[0], 0.0);  // created afresh
  EXPECT_EQ(raw.RawCurve[5], 5);
}

TEST(CurveStoreMerge, FailedReadRestoresEverything) {
  CurveStore store;
  ASSERT_TRUE(FillRaw(store, {TestCurve{3, 4, 1e-6, {0, 1}, {1, 2}}}));
  store.Info().InjectionTime[0] = 12.5;
  store.SetAsideRaw();
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {0}, {0}}}));  // a half-done read
  store.RestoreRaw();
  ASSERT_EQ(store.Raw().CurveCount, 1);
  EXPECT_EQ(store.Info().FlowCell[0], 3);
  EXPECT_DOUBLE_EQ(store.Info().InjectionTime[0], 12.5);
  EXPECT_DOUBLE_EQ(store.Raw().Y(0)[1], 2);
  EXPECT_FALSE(store.HasSetAside());
}

TEST(CurveStoreLoad, ANewReadReplacesTheCurvesAndEveryLaterSlot) {
  CountingEvents events;
  CurveStore store(&events);
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {0, 1}, {1, 2}}}));
  ASSERT_TRUE(store.AllocateStage(StageZero, 1, 2));
  CurveStore incoming;  // what a reader filled beside the analysis
  ASSERT_TRUE(FillRaw(incoming, {TestCurve{2, 1, 0, {0, 1, 2}, {5, 6, 7}},
                                 TestCurve{3, 1, 0, {0, 1, 2}, {8, 9, 10}}}));
  const int allocatedBefore = events.rawAllocated;
  const int freedBefore = events.rawFreed;
  store.TakeRawFrom(incoming);
  EXPECT_EQ(store.Raw().CurveCount, 2);
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{2, 3}));
  EXPECT_DOUBLE_EQ(store.Raw().Y(1)[2], 10);
  EXPECT_FALSE(store.Slot(StageZero).Allocated());
  EXPECT_EQ(events.rawFreed, freedBefore + 1);  // the undo history goes with the old curves
  EXPECT_EQ(events.rawAllocated, allocatedBefore + 1);
  EXPECT_FALSE(incoming.Raw().Allocated());
  EXPECT_TRUE(incoming.Info().Empty());
}

}  // namespace
}  // namespace delvorin
