// Where the Result graphs sit: the grid whose cells come closest to twice as wide as high.
#include "core/result/result_layout.h"

#include <gtest/gtest.h>

namespace delvorin::testing {
namespace {

TEST(ResultLayout, SevenGraphsOnA700By500PanelUseThreeColumnsAndThreeRows) {
  EXPECT_EQ(ResultGridColumns(7, 700, 500), 3);
  const std::vector<GraphCellRect> cells = LayoutResultGrid(7, 700, 500);
  ASSERT_EQ(cells.size(), 7u);
  // 700 div 3 wide, 500 div 3 high; the third row holds graph 6 alone.
  EXPECT_EQ(cells[0].Width, 233);
  EXPECT_EQ(cells[0].Height, 166);
  EXPECT_EQ(cells[4].Left, 233);
  EXPECT_EQ(cells[4].Top, 166);
  EXPECT_EQ(cells[6].Left, 0);
  EXPECT_EQ(cells[6].Top, 332);
}

TEST(ResultLayout, FourGraphsOnAPanelTwiceAsWideAsHighSitTwoByTwo) {
  const std::vector<GraphCellRect> cells = LayoutResultGrid(4, 800, 400);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[1].Left, 400);
  EXPECT_EQ(cells[1].Top, 0);
  EXPECT_EQ(cells[3].Left, 400);
  EXPECT_EQ(cells[3].Top, 200);
  EXPECT_EQ(cells[3].Width, 400);
  EXPECT_EQ(cells[3].Height, 200);
  // One graph fills the panel whatever its shape.
  const std::vector<GraphCellRect> one = LayoutResultGrid(1, 300, 900);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Width, 300);
  EXPECT_EQ(one[0].Height, 900);
}

TEST(ResultLayout, TiesGoToFewerColumnsAndFlatPanelsStillPlaceEveryGraph) {
  // Two graphs on 600 x 200: one column gives cells 600 x 100 (off by 4), two give 300 x 200
  // (off by 0.5).
  EXPECT_EQ(ResultGridColumns(2, 600, 200), 2);
  // On 160 x 100 both are off by 1.2 (3.2 and 0.8 to 1): the first count wins.
  EXPECT_EQ(ResultGridColumns(2, 160, 100), 1);
  EXPECT_EQ(LayoutResultGrid(2, 160, 100)[1].Top, 50);
  // A panel with no height still places the graphs (in one column, zero high).
  const std::vector<GraphCellRect> flat = LayoutResultGrid(3, 300, 0);
  ASSERT_EQ(flat.size(), 3u);
  EXPECT_EQ(flat[2].Height, 0);
  EXPECT_TRUE(LayoutResultGrid(0, 300, 300).empty());
  EXPECT_EQ(ResultGridColumns(0, 300, 300), 0);
}

}  // namespace
}  // namespace delvorin::testing
