// The corner a printed graph's legend takes: the chosen one unless it hides data that
// another corner would not.
#include "core/plot/legend_corner.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace delvorin::testing {
namespace {

// A 100 x 100 frame with a 30 x 20 legend box in each corner.
constexpr std::array<PixelBox, 4> kBoxes = {{{0, 0, 30, 20},    // top left
                                             {70, 0, 100, 20},  // top right
                                             {0, 80, 30, 100},  // bottom left
                                             {70, 80, 100, 100}}};

TEST(LegendCorner, TheChosenCornerUnlessItHidesDataAnotherDoesNot) {
  using Points = std::vector<std::pair<double, double>>;
  // A rising curve from the bottom left to the top right, and a flat line along the top.
  const Points rising = {{5, 95}, {20, 85}, {50, 50}, {80, 15}, {95, 5}};
  const Points top = {{5, 10}, {40, 10}, {85, 10}};
  struct Case {
    const char* what;
    Points points;
    int preferred;
    int best;
  } cases[] = {
      {"no data", {}, kLegendTopRight, kLegendTopRight},
      {"chosen corner free", rising, kLegendTopLeft, kLegendTopLeft},
      {"rising curve under the top right", rising, kLegendTopRight, kLegendTopLeft},
      {"rising curve under the bottom left", rising, kLegendBottomLeft, kLegendTopLeft},
      {"flat top line", top, kLegendTopLeft, kLegendBottomLeft},
      {"flat top line, chosen bottom right", top, kLegendBottomRight, kLegendBottomRight},
      {"out of range choice", rising, 7, kLegendTopLeft},
  };
  for (const Case& c : cases) {
    LegendCornerCount count(kBoxes);
    for (const auto& [x, y] : c.points) count.Add(x, y);
    EXPECT_EQ(count.Best(c.preferred), c.best) << c.what;
  }
  EXPECT_EQ(LegendCornerOf(true, true), kLegendTopLeft);
  EXPECT_EQ(LegendCornerOf(false, false), kLegendBottomRight);
}

}  // namespace
}  // namespace delvorin::testing
