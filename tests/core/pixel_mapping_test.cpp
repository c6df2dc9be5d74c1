#include "core/plot/pixel_mapping.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace delvorin {
namespace {

bool operator==(PixelPoint a, PixelPoint b) {
  return a.x == b.x && a.y == b.y;
}

TEST(PixelMapping, TruncatesTowardZeroAndStaysWithinThirtyThousandPixels) {
  const PixelMapping map{0.5, 2.0, 10.0, -1.0};
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> x{1.2, -0.4, -0.8, 1e9, -1e9, inf, 14999.75, -15000.5, 0.0};
  const std::vector<double> y{0.0, 10.5, 10.9, 11.5, -inf, inf, 1e300, -29990.0, 30010.9};
  const std::vector<PixelPoint> expected{{2, 10},         {0, 0},          {-1, 0},
                                         {30000, -1},     {-30000, 30000}, {30000, -30000},
                                         {30000, -30000}, {-30000, 30000}, {0, -30000}};
  std::vector<PixelPoint> out(x.size());
  MapPixels(map, x.data(), y.data(), x.size(), out.data());
  for (size_t k = 0; k < x.size(); ++k) {
    EXPECT_TRUE(out[k] == expected[k]) << k << ": " << out[k].x << "," << out[k].y;
    EXPECT_TRUE(map(x[k], y[k]) == expected[k]) << k;
  }
}

// Many points at a time give what one point at a time gives, for every length (the odd
// last point included) and through an index list, and write nothing beyond the count.
TEST(PixelMapping, ManyAtATimeMatchOneAtATime) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> value(-2000.0, 2000.0);
  std::uniform_real_distribution<double> scale(-40.0, 40.0);
  for (size_t n : {0u, 1u, 2u, 3u, 7u, 64u, 501u}) {
    const PixelMapping map{value(random), scale(random), value(random), scale(random)};
    std::vector<double> x(n), y(n);
    for (size_t j = 0; j < n; ++j) {
      x[j] = value(random);
      y[j] = value(random);
    }
    const PixelPoint sentinel{-7, -7};
    std::vector<PixelPoint> out(n + 1, sentinel);
    MapPixels(map, x.data(), y.data(), n, out.data());
    for (size_t j = 0; j < n; ++j) ASSERT_TRUE(out[j] == map(x[j], y[j])) << n << " " << j;
    EXPECT_TRUE(out[n] == sentinel) << n;

    std::vector<int> at;
    for (size_t j = 0; j < n; j += 1 + j % 3) at.push_back(static_cast<int>(n - 1 - j));
    std::vector<PixelPoint> picked(at.size() + 1, sentinel);
    MapPixelsAt(map, x.data(), y.data(), at.data(), at.size(), picked.data());
    for (size_t k = 0; k < at.size(); ++k) {
      const size_t j = static_cast<size_t>(at[k]);
      ASSERT_TRUE(picked[k] == map(x[j], y[j])) << n << " " << k;
    }
    EXPECT_TRUE(picked[at.size()] == sentinel) << n;
  }
}

}  // namespace
}  // namespace delvorin
