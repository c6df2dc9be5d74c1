/*
 * Tests MarkShownCurves, which sets or clears the not-shown mark in each slot's per-curve flags.
 * The fixture loads four raw curves on flow cells 1 to 4 with analytes 1, 2, 1, 2, then gives
 * slots 1 to 10 four curves each reading raw curves 0 to 3. Each test marks once, then reads the
 * flags back through NotShown.
 */
#include "core/selectors.h"

#include <gtest/gtest.h>

#include "core/flags.h"
#include "support/synthetic_run.h"

namespace delvorin {
namespace {

using testing::FillRaw;
using testing::TestCurve;

class SelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<TestCurve> curves;
    for (int fc = 1; fc <= 4; ++fc) curves.push_back(TestCurve{fc, 1, 0, {0, 1}, {0, 0}});
    ASSERT_TRUE(FillRaw(store, curves));
    store.Info().Analyte = {1, 2, 1, 2};
    for (int k = 1; k <= 10; ++k) {
      // Two places per curve are enough, since only the curve flags are read.
      ASSERT_TRUE(store.AllocateStage(k, 4, 2));
      store.Slot(k).RawCurve = {0, 1, 2, 3};
    }
  }
  bool NotShown(int k, int c) {
    return IsNotShown(store.Slot(k).CurveFlags[static_cast<size_t>(c)]);
  }
  CurveStore store;
};

TEST_F(SelectorTest, OneFlowCellShownInSlotsZeroToNine) {
  MarkShownCurves(store, 2, 0, 0);
  for (int k = 0; k <= 9; ++k) {
    // Choosing flow cell 2 leaves only curve 1 shown in slots 0 to 9.
    EXPECT_TRUE(NotShown(k, 0) && !NotShown(k, 1) && NotShown(k, 2) && NotShown(k, 3)) << k;
  }
  EXPECT_FALSE(NotShown(10, 0));  // the affinity slot marks its own curves
  MarkShownCurves(store, 0, 0, 0);
  for (int k = 0; k <= 9; ++k)
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(NotShown(k, c));
}

TEST_F(SelectorTest, ReferenceFlowCellHiddenAfterSubtractionAndAnalyteFilter) {
  MarkShownCurves(store, 0, 0, 1);
  for (int k = 0; k <= 4; ++k) EXPECT_FALSE(NotShown(k, 0)) << k;
  // With the third argument 1, curve 0 (flow cell 1) stays shown in slots 0 to 4 and is hidden
  // from slot 5 on.
  for (int k = 5; k <= 9; ++k) EXPECT_TRUE(NotShown(k, 0)) << k;
  MarkShownCurves(store, 0, 2, 0);
  // Analyte 2 keeps curve 1 shown and hides curves 0 and 2, whose analyte is 1.
  EXPECT_TRUE(NotShown(3, 0));
  EXPECT_FALSE(NotShown(3, 1));
  EXPECT_TRUE(NotShown(3, 2));
}

}  // namespace
}  // namespace delvorin
