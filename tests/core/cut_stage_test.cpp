/*
 * Checks the cut stage, which copies the loaded curves into the cut slot without hidden curves or
 * points hidden at the cut slot's level. It also checks Despike, which edits one buffer in place.
 * The CutStage tests fill a CurveStore through FillRaw, set flags on its raw buffer and read the
 * cut slot back. The Despike tests build a lone buffer with OneCurve.
 */
#include "core/cut_stage.h"

#include <gtest/gtest.h>

#include "core/flags.h"
#include "support/synthetic_run.h"

namespace delvorin {
namespace {

using testing::FillRaw;
using testing::SampledCurve;
using testing::TestCurve;

TEST(CutStage, DropsHiddenInjectionsAndPointsAndClearsMarks) {
  CurveStore store;
  ASSERT_TRUE(FillRaw(
      store, {TestCurve{1, 1, 0, {0, 1, 2, 3}, {1, 2, 3, 4}}, TestCurve{2, 1, 0, {0, 1}, {5, 6}},
              TestCurve{1, 2, 0, {0, 1}, {7, 8}}, TestCurve{2, 2, 0, {0, 1}, {9, 9}}}));
  StageBuffer& raw = store.Raw();
  raw.PointFlags(0)[1] = 13;  // hidden on the cut slot's graph
  raw.PointFlags(0)[2] = WithHideLevel(PointLabelled | kLabelMarkA, 12);
  // Only the 5 and the excluded bit reach the cut slot; the bold bit and 0x10000 are cleared
  // there.
  raw.CurveFlags[0] = 5 | CurveBold | CurveExcluded | 0x10000;
  raw.CurveFlags[1] = CurveHidden | 1;
  raw.PointFlags(2)[0] = 14;
  raw.PointFlags(2)[1] = 13;  // every point gone: curve left out
  ASSERT_TRUE(CutStage(store, false));

  const StageBuffer& cut = store.Slot(StageCut);
  ASSERT_EQ(cut.CurveCount, 2);
  // Curve 1 is hidden and curve 2 lost both points to levels 14 and 13, so only raw curves 0 and 3
  // remain.
  EXPECT_EQ(cut.RawCurve, (std::vector<int32_t>{0, 3}));
  ASSERT_EQ(cut.PointCount[0], 3);
  // Raw point 1 is gone, so cut point 1 maps back to raw point 2, and cut point 2 holds raw y 4.
  EXPECT_EQ(cut.RawPointIndex(0)[1], 2);
  EXPECT_EQ(cut.PointFlags(0)[1], 12);  // the level stays, the marks go
  EXPECT_DOUBLE_EQ(cut.Y(0)[2], 4);
  EXPECT_EQ(cut.CurveFlags[0], 5 | CurveExcluded);
  EXPECT_DOUBLE_EQ(store.Info().SampleInterval[0], 1.0);
}

TEST(CutStage, CurveCountChangeFreesLaterSlots) {
  CurveStore store;
  ASSERT_TRUE(
      FillRaw(store, {TestCurve{1, 1, 0, {0, 1}, {1, 2}}, TestCurve{1, 2, 0, {0, 1}, {3, 4}}}));
  ASSERT_TRUE(CutStage(store, false));
  ASSERT_TRUE(store.AllocateStage(StageZero, 2, 2));
  ASSERT_TRUE(CutStage(store, false));  // same count: later slots stay
  EXPECT_TRUE(store.Slot(StageZero).Allocated());
  // Hiding curve 1 drops the cut count from 2 to 1, and that change frees the StageZero slot
  // allocated by hand above.
  store.Raw().CurveFlags[1] |= CurveHidden;
  ASSERT_TRUE(CutStage(store, false));
  EXPECT_EQ(store.Slot(StageCut).CurveCount, 1);
  EXPECT_FALSE(store.Slot(StageZero).Allocated());
}

TEST(CutStage, EverythingHiddenIsABadAllocation) {
  struct Events : StoreEvents {
    void BadAllocation() override { ++bad; }
    void RawAllocated() override {}
    void BeforeFree() override {}
    void RawFreed() override {}
    void StagesFreed(int) override {}
    int bad = 0;
  } events;
  CurveStore store(&events);
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {0, 1}, {1, 2}}}));
  ASSERT_TRUE(CutStage(store, false));
  store.Raw().CurveFlags[0] |= CurveHidden;
  // With its only curve hidden the cut has nothing to hold: CutStage fails, reports one bad
  // allocation and leaves the cut slot unallocated.
  EXPECT_FALSE(CutStage(store, false));
  EXPECT_EQ(events.bad, 1);
  EXPECT_FALSE(store.Slot(StageCut).Allocated());
}

// Builds one curve sampled at t = 0, 1, ..., n-1 with the given y values. The raw buffer is
// returned by value, so it outlives the local store.
StageBuffer OneCurve(const std::vector<double>& y) {
  CurveStore store;
  TestCurve c = SampledCurve(1, 1, 0.0, 1.0, static_cast<int>(y.size()), [](double) { return 0; });
  c.y = y;
  EXPECT_TRUE(FillRaw(store, {c}));
  return store.Raw();
}

TEST(Despike, RemovesTheSmallerStepOfASpike) {
  std::vector<double> y(40, 0.0);
  y[10] = 5.0;  // rises by 5, falls by 7
  for (size_t j = 11; j < y.size(); ++j) y[j] = -2.0;
  StageBuffer slot = OneCurve(y);
  // The spike rises 5 into point 10 and falls 7 out of it. Only point 10 moves, back to the level
  // before it, and the -2 level after the fall stays.
  Despike(slot);
  EXPECT_DOUBLE_EQ(slot.Y(0)[10], 0.0);
  EXPECT_DOUBLE_EQ(slot.Y(0)[9], 0.0);
  EXPECT_DOUBLE_EQ(slot.Y(0)[11], -2.0);
  EXPECT_DOUBLE_EQ(slot.Y(0)[39], -2.0);
}

TEST(Despike, WideSpikesAndShortCurvesAreLeftAlone) {
  std::vector<double> y(20, 0.0);
  y[10] = 50.0;
  StageBuffer shortCurve = OneCurve(y);
  // At twenty points Despike changes nothing: the 50 at point 10 stays.
  Despike(shortCurve);
  EXPECT_DOUBLE_EQ(shortCurve.Y(0)[10], 50.0);

  // A plateau of 12 points is a step up and a step down, 12 points apart: no spike.
  std::vector<double> plateau(60, 0.0);
  for (size_t j = 20; j < 32; ++j) plateau[j] = 30.0;
  StageBuffer wide = OneCurve(plateau);
  Despike(wide);
  EXPECT_DOUBLE_EQ(wide.Y(0)[25], 30.0);

  // A negative three-point dip comes out too (the fall comes before the rise).
  std::vector<double> dip(60, 1.0);
  for (size_t j = 30; j < 33; ++j) dip[j] = -9.0;
  StageBuffer narrow = OneCurve(dip);
  Despike(narrow);
  for (size_t j = 28; j < 35; ++j) EXPECT_DOUBLE_EQ(narrow.Y(0)[j], 1.0) << j;
}

}  // namespace
}  // namespace delvorin
