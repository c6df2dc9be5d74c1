#include "core/plot/line_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace delvorin {
namespace {

struct Canvas {
  int w, h;
  std::vector<uint32_t> pixels;
  RasterTarget target;
  Canvas(int width, int height)
      : w(width), h(height), pixels(static_cast<size_t>(width * height), 0) {
    target = {pixels.data(), w, 0, 0, w - 1, h - 1};
  }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * w + x)]; }
  int Count() const {
    int n = 0;
    for (uint32_t p : pixels) n += p != 0 ? 1 : 0;
    return n;
  }
};

TEST(LineRaster, StraightLinesCoverExactlyTheirPixelsWithBothEnds) {
  Canvas c(20, 20);
  RasterLine(c.target, {2, 5}, {12, 5}, 7);
  EXPECT_EQ(c.Count(), 11);
  for (int x = 2; x <= 12; ++x) EXPECT_EQ(c.At(x, 5), 7u);
  RasterLine(c.target, {15, 18}, {15, 3}, 9);  // drawn upwards
  for (int y = 3; y <= 18; ++y) EXPECT_EQ(c.At(15, y), 9u);
  EXPECT_EQ(c.Count(), 11 + 16);
  Canvas d(20, 20);
  RasterLine(d.target, {1, 1}, {10, 10}, 1);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(d.At(k, k), 1u);
  EXPECT_EQ(d.Count(), 10);
}

TEST(LineRaster, EveryPixelLiesWithinHalfAPixelOfTheTrueLine) {
  Canvas c(64, 64);
  const PixelPoint a{3, 50}, b{60, 7};
  RasterLine(c.target, a, b, 1);
  int perColumn = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      if (!c.At(x, y)) continue;
      const double t = static_cast<double>(x - a.x) / (b.x - a.x);
      EXPECT_LE(std::fabs(a.y + t * (b.y - a.y) - y), 0.5 + 1e-9) << x << "," << y;
    }
  for (int x = a.x; x <= b.x; ++x) {
    int n = 0;
    for (int y = 0; y < 64; ++y) n += c.At(x, y) ? 1 : 0;
    perColumn += n == 1 ? 1 : 0;
  }
  EXPECT_EQ(perColumn, b.x - a.x + 1);  // an x-major line has one pixel per column
}

TEST(LineRaster, ClippingWritesOnlyInsideAndKeepsTheLine) {
  Canvas c(30, 30);
  RasterTarget t = c.target;
  t.clipLeft = 10;
  t.clipTop = 10;
  t.clipRight = 19;
  t.clipBottom = 19;
  RasterLine(t, {-30000, 15}, {30000, 15}, 1);  // far beyond both sides
  EXPECT_EQ(c.Count(), 10);
  for (int x = 10; x <= 19; ++x) EXPECT_EQ(c.At(x, 15), 1u);
  RasterLine(t, {0, 0}, {5, 29}, 2);  // passes left of the rectangle
  RasterLine(t, {-100, -100}, {-5, -5}, 2);
  EXPECT_EQ(c.Count(), 10);
  RasterLine(t, {0, 0}, {29, 29}, 3);  // the diagonal crosses it
  for (int k = 10; k <= 19; ++k) EXPECT_EQ(c.At(k, k), 3u);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      if (x < 10 || x > 19 || y < 10 || y > 19) {
        ASSERT_EQ(c.At(x, y), 0u) << x << "," << y;
      }
}

TEST(LineRaster, PolylineJoinsItsPoints) {
  Canvas c(20, 20);
  const PixelPoint p[] = {{1, 1}, {5, 1}, {5, 8}, {9, 8}};
  RasterPolyline(c.target, p, 4, 4);
  EXPECT_EQ(c.Count(), 5 + 7 + 4);
  EXPECT_EQ(c.At(5, 4), 4u);
  const PixelPoint single[] = {{3, 3}};
  RasterPolyline(c.target, single, 1, 6);
  EXPECT_EQ(c.At(3, 3), 6u);
  RasterTarget none;
  RasterPolyline(none, p, 4, 1);  // no buffer: nothing happens
}

}  // namespace
}  // namespace delvorin
