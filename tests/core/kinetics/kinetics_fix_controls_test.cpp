// The Fix and Float buttons by name: the page's buttons on named cells of the kinetics
// table, and the options dialog's buttons on named cells of its grids.
#include "kinetics_page_fixture.h"

namespace delvorin::testing {
namespace {

class KineticsFixControlsTest : public KineticsPageFixture {
 protected:
  void SetUp() override {
    Load({{2, 1, 25e-9}, {2, 2, 50e-9}, {2, 3, 100e-9}}, 0.2);
    Prepare(2, 2);
    EstimateActionExecute(a);
  }
};

TEST_F(KineticsFixControlsTest, PageButtonsFixAndFloatTheNamedParametersOfTheRow) {
  // Column A is the names column: D1 is the first row's Rmax.
  ASSERT_EQ(SetControl(a, "FixButton", "D1"), "");
  EXPECT_TRUE(Grid().FitFixed(3, 1));
  EXPECT_FALSE(Grid().FitFixed(1, 1));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Rec(i).Block(BlockRmax).Fit, 0);
    EXPECT_EQ(Rec(i).Block(BlockRmax).FitSetByUser, 1);
    EXPECT_EQ(Rec(i).Block(BlockKa).Fit, 1);
  }
  // The choice survives the default set-up of the next kinetics run, and nothing stays
  // selected.
  a.RunPipeline(StageKinetics);
  KineticsPageShow(a);
  EXPECT_EQ(Rec(0).Block(BlockRmax).Fit, 0);
  EXPECT_FALSE(Grid().HasSelection());

  ASSERT_EQ(SetControl(a, "FloatButton", "B1:D1"), "");
  for (int block : {BlockKa, BlockKd, BlockRmax}) EXPECT_EQ(Rec(0).Block(block).Fit, 1);

  EXPECT_NE(SetControl(a, "FixButton", "B"), "");
  EXPECT_NE(SetControl(a, "FixButton", "B9"), "");  // no such row
}

TEST_F(KineticsFixControlsTest, DialogButtonsFloatTheBulkJumpsAndFixSeparateStarts) {
  ASSERT_EQ(SetControl(a, "OptionsFloatButton", "BulkGrid[C1:C3]"), "");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rec(i).Block(BlockJump).Fit, 1) << i;
  ASSERT_EQ(SetControl(a, "OptionsFixButton", "BulkGrid[C2]"), "");
  EXPECT_EQ(Rec(0).Block(BlockJump).Fit, 1);
  EXPECT_EQ(Rec(1).Block(BlockJump).Fit, 0);

  // The Begin grid is disabled while "All" is chosen: nothing can be selected there.
  EXPECT_NE(SetControl(a, "OptionsFloatButton", "BeginGrid[C1]"), "");
  ASSERT_EQ(SetControl(a, "BeginSeparateButton", "1"), "");
  ASSERT_EQ(SetControl(a, "OptionsFloatButton", "BeginGrid[C1:C3]"), "");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Rec(i).Block(BlockStart).Fit, 1) << i;
    EXPECT_EQ(Rec(i).Block(BlockStart).Linked, 0) << i;
  }
  EXPECT_NE(SetControl(a, "OptionsFixButton", "LinkGrid[C1]"), "");
  EXPECT_NE(SetControl(a, "OptionsFixButton", "BulkGrid"), "");
}

}  // namespace
}  // namespace delvorin::testing
