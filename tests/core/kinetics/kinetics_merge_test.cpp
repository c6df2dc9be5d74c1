// A merge load keeps the kinetic records of the curves already loaded, and the records that
// come with the added curves keep pointing at the same curves.
#include <gtest/gtest.h>

#include "core/curve_store.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

std::vector<TestCurve> Curves(int n, int flowCell) {
  std::vector<TestCurve> curves;
  for (int i = 0; i < n; ++i)
    curves.push_back(SampledCurve(flowCell, i + 1, 0.0, 1.0, 10, [](double t) { return t; }));
  return curves;
}

TEST(KineticsMerge, KeepsRecordsAndShiftsTheLinksOfAddedCurves) {
  CurveStore store;
  ASSERT_TRUE(FillRaw(store, Curves(3, 1)));
  TCurveKinetics kept;
  kept.ModelType = ModelBinding;
  kept.TableRow = 2;
  kept.Block(BlockKd).Value = 1e-3;
  kept.Block(BlockKd).Linked = 1;
  kept.Block(BlockKd).LinkTarget = 0;
  kept.Block(BlockKa).LinkSetByUser = 1;
  kept.Block(BlockKa).LinkTarget = -1;
  store.Info().Kinetics[2] = kept;

  store.SetAsideRaw();
  ASSERT_TRUE(FillRaw(store, Curves(2, 2)));
  TCurveKinetics added;
  added.ModelType = ModelDissociation;
  added.Block(BlockKd).Linked = 1;
  added.Block(BlockKd).LinkTarget = 0;  // the first curve of the added file
  added.Block(BlockStart).LinkTarget = 1;
  store.Info().Kinetics[1] = added;
  ASSERT_TRUE(store.MergeRaw());

  const CurveInfo& info = store.Info();
  ASSERT_EQ(info.Kinetics.size(), 5u);
  const TCurveKinetics& r = info.Kinetics[2];
  EXPECT_EQ(r.ModelType, ModelBinding);
  EXPECT_EQ(r.TableRow, 2);
  EXPECT_DOUBLE_EQ(r.Value(BlockKd), 1e-3);
  EXPECT_EQ(r.Block(BlockKd).LinkTarget, 0);
  EXPECT_EQ(r.Block(BlockKa).LinkTarget, -1);
  EXPECT_EQ(r.Block(BlockKa).LinkSetByUser, 1);
  const TCurveKinetics& m = info.Kinetics[4];
  EXPECT_EQ(m.ModelType, ModelDissociation);
  EXPECT_EQ(m.Block(BlockKd).LinkTarget, 3);
  EXPECT_EQ(m.Block(BlockStart).LinkTarget, 4);
  EXPECT_EQ(info.FlowCell[4], 2);
}

}  // namespace
}  // namespace delvorin::testing
