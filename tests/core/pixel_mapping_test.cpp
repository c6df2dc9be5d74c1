/*
 * Tests of the plot's pixel mapping: one point maps to an integer pixel point by offset plus scale
 * per axis, truncated toward zero and held within ±30000. The batch functions (whole arrays, an
 * index list, or thinning while mapping) are checked against the single-point operator. The checks
 * cover the points themselves, the optional low, high and not-a-number extremes, and that nothing
 * is written past the count or the thinned capacity. The thinning path is checked against
 * ThinIndices followed by MapPixelsAt.
 */
#include "core/plot/pixel_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace delvorin {
namespace {

// PixelPoint is compared field by field here so that expected and mapped points can be checked
// with a single test.
bool operator==(PixelPoint a, PixelPoint b) {
  return a.x == b.x && a.y == b.y;
}

TEST(PixelMapping, TruncatesTowardZeroAndStaysWithinThirtyThousandPixels) {
  // By the expected values, x maps to 0.5 + 2x and y to 10 - y. For example, x = 1.2 gives 2.9,
  // truncated to 2, and x = -0.8 gives -1.1, truncated to -1, not -2. Infinities and 1e300 are
  // held at ±30000, and x = -15000.5 gives -30000.5, which is held to -30000.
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
  // A fixed seed makes the random maps and values the same on every run.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> value(-2000.0, 2000.0);
  std::uniform_real_distribution<double> scale(-40.0, 40.0);
  // The lengths include zero, one and odd counts, so the batch code's handling of a final odd
  // point is covered.
  for (size_t n : {0u, 1u, 2u, 3u, 7u, 64u, 501u}) {
    const PixelMapping map{value(random), scale(random), value(random), scale(random)};
    std::vector<double> x(n), y(n);
    for (size_t j = 0; j < n; ++j) {
      x[j] = value(random);
      y[j] = value(random);
    }
    const PixelPoint sentinel{-7, -7};
    // The extra slot keeps the sentinel only if MapPixels writes no more than n points.
    std::vector<PixelPoint> out(n + 1, sentinel);
    MapPixels(map, x.data(), y.data(), n, out.data());
    for (size_t j = 0; j < n; ++j) ASSERT_TRUE(out[j] == map(x[j], y[j])) << n << " " << j;
    EXPECT_TRUE(out[n] == sentinel) << n;

    std::vector<int> at;
    // Steps of 1 + j % 3 give an irregular, descending index list. For n = 7, j takes the values
    // 0, 1, 3, 4 and 6, so at is 6, 5, 3, 2, 0.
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

// The extremes of the values mapped, all of them or some, are the running std::min and
// std::max from the first; a value that is not a number is told wherever it lies.
TEST(PixelMapping, TheValuesMappedGiveTheirExtremes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> y;
    bool notANumber;
  };
  const Case cases[] = {
      {"one value", {4.0}, false},
      {"rising, odd count", {1.0, 2.0, 3.0, 4.0, 5.0}, false},
      {"extremes in the second lane", {0.0, -9.0, 1.0, 12.0, 2.0, 3.0}, false},
      {"extremes at the ends", {-5.0, 1.0, 2.0, 1.5, 0.5, 0.0, 7.0}, false},
      {"a NaN in the middle", {1.0, 2.0, nan, -3.0, 8.0, 0.0}, true},
      {"a NaN last", {1.0, 2.0, 3.0, nan}, true},
  };
  const PixelMapping map{0.5, 1.0, 0.5, 1.0};
  for (const Case& c : cases) {
    const size_t n = c.y.size();
    std::vector<double> x(n, 1.0);
    std::vector<PixelPoint> out(n);
    MappedExtremes all;
    MapPixels(map, x.data(), c.y.data(), n, out.data(), &all);
    // The reference extremes are a running std::min and std::max starting from the first value;
    // they are compared only when there is no NaN.
    double low = c.y[0], high = c.y[0];
    for (double v : c.y) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
    EXPECT_EQ(all.notANumber, c.notANumber) << c.what;
    if (!c.notANumber) {
      EXPECT_EQ(all.low, low) << c.what;
      EXPECT_EQ(all.high, high) << c.what;
    }
    // Every other value, up to the last.
    std::vector<int> at;
    // Starting at 1 for even n and at 0 for odd n ends the list at n - 1. For n = 6 this gives 1,
    // 3, 5, which skips the NaN at index 2, so some.notANumber must be false in that case.
    for (size_t j = n % 2 == 0 ? 1 : 0; j < n; j += 2) at.push_back(static_cast<int>(j));
    MappedExtremes some;
    MapPixelsAt(map, x.data(), c.y.data(), at.data(), at.size(), out.data(), &some);
    bool nanSeen = false;
    low = high = c.y[static_cast<size_t>(at[0])];
    for (int j : at) {
      const double v = c.y[static_cast<size_t>(j)];
      low = std::min(low, v);
      high = std::max(high, v);
      // v != v holds only for a NaN.
      nanSeen = nanSeen || v != v;
    }
    EXPECT_EQ(some.notANumber, nanSeen) << c.what;
    if (!nanSeen) {
      EXPECT_EQ(some.low, low) << c.what;
      EXPECT_EQ(some.high, high) << c.what;
    }
  }
}

// Thinning while mapping gives the points, the count and the extremes (to the bit, signs
// of zero and values that are not numbers included) of thinning first and mapping the
// indices kept after, for every increment and length, and keeps within its capacity.
TEST(PixelMapping, MappingWhileThinningMatchesThinningThenMapping) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937 random(11);
  std::normal_distribution<double> noise(0.0, 3.0);
  struct Curve {
    const char* what;
    std::vector<double> y;
  };
  std::vector<Curve> curves{{"noise and a spike", {}},
                            {"zeros of both signs", {}},
                            {"a NaN inside", {}},
                            {"flat", std::vector<double>(1000, 2.5)}};
  // Curve 1 cycles -0.0, 0.0, 1.0 so that the low extreme depends on which signed zero is kept;
  // curve 2 has a single NaN at index 333.
  for (int j = 0; j < 1000; ++j) {
    curves[0].y.push_back(noise(random) + (j == 500 ? 40.0 : 0.0));
    curves[1].y.push_back(j % 3 == 0 ? -0.0 : (j % 3 == 1 ? 0.0 : 1.0));
    curves[2].y.push_back(j == 333 ? nan : noise(random));
  }
  // This maps x to 3.5 + 0.7x and y to 400.5 - 6y.
  const PixelMapping map{3.5, 0.7, 400.5, -6.0};
  std::vector<double> x(1000);
  for (size_t j = 0; j < x.size(); ++j) x[j] = 0.1 * static_cast<double>(j);
  // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared on its own.
  auto bits = [](double v) { return std::signbit(v) ? -1 : 1; };
  for (const Curve& c : curves)
    for (int increment : {1, 2, 3, 4, 7, 50, 999, 2000})
      for (int n : {1, 2, 3, 4, 5, 10, 998, 999, 1000}) {
        std::vector<int> at;
        ThinIndices(c.y.data(), n, increment, at);
        // With increment 1 the reference becomes every index from 0 to n - 1, whatever ThinIndices
        // returns for it.
        if (increment == 1) at.resize(static_cast<size_t>(n));
        for (int k = 0; increment == 1 && k < n; ++k) at[static_cast<size_t>(k)] = k;
        std::vector<PixelPoint> expected(at.size());
        MappedExtremes expectedSeen;
        MapPixelsAt(map, x.data(), c.y.data(), at.data(), at.size(), expected.data(),
                    &expectedSeen);
        // The capacity must hold every kept index, and the slot at capacity carries a sentinel to
        // catch any write beyond it.
        const size_t capacity = ThinnedCapacity(n, increment);
        ASSERT_GE(capacity, at.size()) << c.what << " " << increment << " " << n;
        std::vector<PixelPoint> out(capacity + 1, PixelPoint{-7, -7});
        MappedExtremes seen;
        const size_t count = MapThinned(map, x.data(), c.y.data(), n, increment, out.data(), &seen);
        ASSERT_EQ(count, at.size()) << c.what << " " << increment << " " << n;
        for (size_t k = 0; k < count; ++k)
          ASSERT_TRUE(out[k] == expected[k]) << c.what << " " << increment << " " << n << " " << k;
        EXPECT_TRUE(out[capacity] == (PixelPoint{-7, -7})) << c.what;
        EXPECT_EQ(seen.notANumber, expectedSeen.notANumber) << c.what << " " << increment;
        if (!expectedSeen.notANumber) {
          EXPECT_EQ(seen.low, expectedSeen.low) << c.what << " " << increment << " " << n;
          EXPECT_EQ(seen.high, expectedSeen.high) << c.what << " " << increment << " " << n;
          EXPECT_EQ(bits(seen.low), bits(expectedSeen.low)) << c.what << " " << increment;
          EXPECT_EQ(bits(seen.high), bits(expectedSeen.high)) << c.what << " " << increment;
        }
        // Leaving out the extremes pointer must not change the count.
        EXPECT_EQ(MapThinned(map, x.data(), c.y.data(), n, increment, out.data()), count);
      }
  // Zero points with a null output buffer write nothing and return 0.
  EXPECT_EQ(MapThinned(map, x.data(), curves[0].y.data(), 0, 4, nullptr), 0u);
  EXPECT_EQ(ThinnedCapacity(0, 4), 0u);
}

}  // namespace
}  // namespace delvorin
