// Where the Result graphs sit: the grid whose cells come closest to twice as wide as high.
#include "core/result/result_layout.h"

#include <gtest/gtest.h>

namespace delvorin::testing {
namespace {

TEST(ResultLayout, GridCellsComeClosestToTwiceAsWideAsHigh) {
  // Seven graphs on 700 x 500: three columns of 233 x 166, the third row holding one.
  const std::vector<GraphCellRect> seven = LayoutResultGrid(7, 700, 500);
  ASSERT_EQ(seven.size(), 7u);
  EXPECT_EQ(seven[0].Width, 233);
  EXPECT_EQ(seven[0].Height, 166);
  EXPECT_EQ(seven[4].Left, 233);
  EXPECT_EQ(seven[4].Top, 166);
  EXPECT_EQ(seven[6].Left, 0);
  EXPECT_EQ(seven[6].Top, 332);
  // Four on a panel twice as wide as high: two by two.
  const std::vector<GraphCellRect> four = LayoutResultGrid(4, 800, 400);
  EXPECT_EQ(four[3].Left, 400);
  EXPECT_EQ(four[3].Top, 200);
  EXPECT_EQ(four[3].Width, 400);
  EXPECT_EQ(four[3].Height, 200);
}

TEST(ResultLayout, TiesGoToFewerColumnsAndEveryGraphIsPlaced) {
  // On 160 x 100 one column (3.2) and two (0.8) are both 1.2 from 2: the first count wins.
  EXPECT_EQ(ResultGridColumns(2, 160, 100), 1);
  EXPECT_EQ(ResultGridColumns(2, 600, 200), 2);
  // A panel with no height still places the graphs, in one column, zero high.
  const std::vector<GraphCellRect> flat = LayoutResultGrid(3, 300, 0);
  ASSERT_EQ(flat.size(), 3u);
  EXPECT_EQ(flat[2].Width, 300);
  EXPECT_EQ(flat[2].Height, 0);
  EXPECT_TRUE(LayoutResultGrid(0, 300, 300).empty());
}

}  // namespace
}  // namespace delvorin::testing
