#include "core/plot/line_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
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

// The textbook line, one pixel per step of the longer axis, rounding to the nearer pixel
// with ties toward the start's side: the drawing the direct lines must reproduce.
std::vector<std::pair<int, int>> TextbookLine(PixelPoint a, PixelPoint b) {
  std::vector<std::pair<int, int>> out;
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  const int major = std::max(dx, dy);
  for (int i = 0; i <= major; ++i) {
    // Minor offset: the number of minor steps taken so far, i * minor / major rounded with
    // exact halves rounded down.
    const int minor = dx >= dy ? dy : dx;
    const int k = major == 0 ? 0 : (2 * i * minor + major - 1) / (2 * major);
    if (dx >= dy)
      out.push_back({a.x + sx * i, a.y + sy * k});
    else
      out.push_back({a.x + sx * k, a.y + sy * i});
  }
  return out;
}

TEST(LineRaster, EverySlopeAndDirectionGivesTheTextbookPixels) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> coordinate(0, 39);
  for (int n = 0; n < 2000; ++n) {
    const PixelPoint a{coordinate(random), coordinate(random)};
    const PixelPoint b{coordinate(random), coordinate(random)};
    Canvas c(40, 40);
    RasterLine(c.target, a, b, 1);
    const auto expected = TextbookLine(a, b);
    for (const auto& [x, y] : expected) ASSERT_EQ(c.At(x, y), 1u) << x << "," << y;
    ASSERT_EQ(c.Count(), static_cast<int>(expected.size()));
  }
}

// Every end within nine pixels of the start, in both directions of both axes: the short
// lines taken from a table and the first long ones around them.
TEST(LineRaster, EveryShortLineGivesTheTextbookPixels) {
  for (int dy = -9; dy <= 9; ++dy)
    for (int dx = -9; dx <= 9; ++dx) {
      const PixelPoint a{10, 11}, b{10 + dx, 11 + dy};
      Canvas c(24, 24);
      RasterLine(c.target, a, b, 1);
      const auto expected = TextbookLine(a, b);
      for (const auto& [x, y] : expected) ASSERT_EQ(c.At(x, y), 1u) << dx << "," << dy;
      ASSERT_EQ(c.Count(), static_cast<int>(expected.size())) << dx << "," << dy;
    }
}

TEST(LineRaster, PolylineCoversTheSamePixelsAsItsSegmentsOneByOne) {
  // Random walks, partly outside the rectangle, so joints between drawn, clipped and
  // skipped segments all occur.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> step(-6, 6);
  int drawn = 0;
  for (int walk = 0; walk < 200; ++walk) {
    Canvas whole(48, 48), pieces(48, 48);
    RasterTarget a = whole.target, b = pieces.target;
    a.clipLeft = b.clipLeft = 4;
    a.clipTop = b.clipTop = 6;
    a.clipRight = b.clipRight = 43;
    a.clipBottom = b.clipBottom = 40;
    std::vector<PixelPoint> points{{0, 24}};
    for (int k = 0; k < 60; ++k)
      points.push_back(
          {points.back().x + std::abs(step(random)) / 3, points.back().y + step(random)});
    RasterPolyline(a, points.data(), static_cast<int>(points.size()), 5);
    for (size_t k = 1; k < points.size(); ++k) RasterLine(b, points[k - 1], points[k], 5);
    ASSERT_EQ(whole.pixels, pieces.pixels) << "walk " << walk;
    drawn += whole.Count();
  }
  EXPECT_GT(drawn, 200 * 20);
}

// A layer of colour numbers takes the same pixels as the image: walks of short and long
// steps (spikes), inside the rectangle, across its edges and far beyond them, drawn in
// turn in several colours so that later walks overwrite earlier ones.
TEST(LineRaster, ColourNumbersTakeThePixelsColoursTake) {
  struct Case {
    const char* what;
    int maxStep;    // largest step of the walk along y
    int start;      // first y
    int overshoot;  // how far a spike may leave the rectangle
  };
  const Case cases[] = {{"short steps inside", 6, 24, 0},
                        {"long steps inside", 30, 24, 0},
                        {"across the edges", 12, 2, 20},
                        {"far beyond them", 8, 24, 30000}};
  for (const Case& c : cases) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> step(-c.maxStep, c.maxStep);
    std::uniform_int_distribution<int> spike(0, 9);
    Canvas colours(64, 48);
    std::vector<uint8_t> numbers(colours.pixels.size(), 0);
    RasterTarget a = colours.target;
    IndexTarget b{numbers.data(), colours.w, 3, 5, 60, 41};
    a.clipLeft = 3;
    a.clipTop = 5;
    a.clipRight = 60;
    a.clipBottom = 41;
    for (uint8_t n = 1; n <= 6; ++n) {
      // A walk along y with single points thrown out by the overshoot (spikes).
      std::vector<PixelPoint> points{{-2, c.start}};
      int x = -2, y = c.start;
      for (int k = 0; k < 80; ++k) {
        x += std::abs(step(random)) / 4;
        y = std::clamp(y + step(random), -10, 58);
        int out = 0;
        if (spike(random) == 0) out = spike(random) < 5 ? -c.overshoot : c.overshoot;
        points.push_back({x, y + out});
      }
      RasterPolyline(a, points.data(), static_cast<int>(points.size()), 0xff000000u | n);
      RasterPolyline(b, points.data(), static_cast<int>(points.size()), n);
    }
    int written = 0;
    for (size_t k = 0; k < numbers.size(); ++k) {
      const uint32_t expected = numbers[k] == 0 ? 0u : 0xff000000u | numbers[k];
      ASSERT_EQ(colours.pixels[k], expected) << c.what << ", pixel " << k;
      written += numbers[k] != 0 ? 1 : 0;
    }
    EXPECT_GT(written, 100) << c.what;
  }
}

}  // namespace
}  // namespace delvorin
