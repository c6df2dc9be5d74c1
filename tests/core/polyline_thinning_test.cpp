#include "core/plot/polyline_thinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/flags.h"

namespace delvorin {
namespace {

std::vector<int> Indices(const std::vector<PolylineVertex>& v) {
  std::vector<int> out;
  for (const auto& p : v) out.push_back(p.index);
  return out;
}

TEST(Thinning, IncrementOneKeepsEveryPoint) {
  const std::vector<double> y = {0, 3, 1, 4, 1, 5};
  std::vector<PolylineVertex> v;
  ThinPolyline(y.data(), nullptr, 6, 1, v);
  EXPECT_EQ(Indices(v), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  ThinPolyline(y.data(), nullptr, 1, 4, v);
  EXPECT_EQ(Indices(v), (std::vector<int>{0}));
  ThinPolyline(y.data(), nullptr, 0, 4, v);
  EXPECT_TRUE(v.empty());
}

TEST(Thinning, KeepsSamplesFirstLastAndTheExtremesBetween) {
  // A smooth ramp with one spike up at 6 and one down at 13, 20 points, increment 4:
  // samples at 1, 5, 9, 13, 17, and the last point 19.
  std::vector<double> y(20);
  for (int j = 0; j < 20; ++j) y[static_cast<size_t>(j)] = j * 0.1;
  y[6] = 50;
  y[11] = -50;
  std::vector<PolylineVertex> v;
  ThinPolyline(y.data(), nullptr, 20, 4, v);
  const std::vector<int> idx = Indices(v);
  EXPECT_EQ(idx.front(), 0);
  EXPECT_EQ(idx.back(), 19);
  for (int s : {1, 5, 9, 13, 17}) EXPECT_NE(std::find(idx.begin(), idx.end(), s), idx.end()) << s;
  EXPECT_NE(std::find(idx.begin(), idx.end(), 6), idx.end());
  EXPECT_NE(std::find(idx.begin(), idx.end(), 11), idx.end());
  EXPECT_TRUE(std::is_sorted(idx.begin(), idx.end()));
  EXPECT_EQ(std::adjacent_find(idx.begin(), idx.end()), idx.end());
  // Far fewer than all points of a long curve.
  std::vector<double> longY(3000);
  for (size_t j = 0; j < longY.size(); ++j) longY[j] = std::sin(0.01 * static_cast<double>(j));
  ThinPolyline(longY.data(), nullptr, 3000, 4, v);
  EXPECT_LT(v.size(), 3000u * 3 / 4 + 2);
  EXPECT_EQ(v.back().index, 2999);
}

TEST(Thinning, StretchesHoldingAHiddenPointAreMarked) {
  std::vector<double> y(12, 1.0);
  std::vector<int32_t> flags(12, 0);
  flags[7] = WithHideLevel(0, 14);
  std::vector<PolylineVertex> v;
  ThinPolyline(y.data(), flags.data(), 12, 1, v);
  for (const auto& p : v) EXPECT_EQ(p.hidden, p.index == 7 || p.index == 8) << p.index;
  // Thinned: the hidden point lies inside a stretch that is skipped; that stretch is
  // still marked, the others are not.
  ThinPolyline(y.data(), flags.data(), 12, 4, v);
  int marked = 0;
  for (size_t k = 1; k < v.size(); ++k) {
    const bool covers = v[k - 1].index <= 7 && 7 <= v[k].index;
    EXPECT_EQ(v[k].hidden, covers) << v[k].index;
    marked += v[k].hidden ? 1 : 0;
  }
  EXPECT_GE(marked, 1);
  EXPECT_FALSE(v[0].hidden);
}

TEST(Thinning, ColumnCollapseKeepsEntryExitAndExtremes) {
  std::vector<PixelPoint> p = {{0, 5}, {1, 7}, {1, 2}, {1, 9}, {1, 4}, {2, 3}, {2, 3}, {3, 1}};
  const int n = CollapseColumns(p.data(), static_cast<int>(p.size()));
  p.resize(static_cast<size_t>(n));
  // Column 1 keeps entry 7, lowest 2, highest 9 and exit 4; column 2 its entry and exit.
  ASSERT_EQ(n, 8);
  EXPECT_EQ(p[1].y, 7);
  EXPECT_EQ(p[2].y, 2);
  EXPECT_EQ(p[3].y, 9);
  EXPECT_EQ(p[4].y, 4);

  std::vector<PixelPoint> run;
  for (int k = 0; k < 100; ++k) run.push_back({10 + k / 50, (k * 37) % 23});
  const int m = CollapseColumns(run.data(), 100);
  EXPECT_LE(m, 8);
  EXPECT_EQ(run[0].y, 0);  // the entry point of the first column
  int lo = 99, hi = -1;
  for (int k = 0; k < 4; ++k) {
    lo = std::min(lo, run[static_cast<size_t>(k)].y);
    hi = std::max(hi, run[static_cast<size_t>(k)].y);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 22);
}

TEST(Thinning, IndicesAloneAreThoseOfTheVerticesAndFlagsAreFoundAnywhere) {
  std::vector<double> y(1000);
  for (size_t j = 0; j < y.size(); ++j) y[j] = std::sin(0.37 * static_cast<double>(j)) * (j % 7);
  y[500] = 40.0;  // a spike
  for (int increment : {2, 3, 4, 7, 50, 999, 2000}) {
    for (int n : {1, 2, 3, 10, 999, 1000}) {
      std::vector<PolylineVertex> vertices;
      ThinPolyline(y.data(), nullptr, n, increment, vertices);
      std::vector<int> indices;
      ThinIndices(y.data(), n, increment, indices);
      EXPECT_EQ(indices, Indices(vertices)) << increment << " " << n;
    }
  }
  std::vector<int32_t> flags(333, PointLabelled);
  EXPECT_FALSE(AnyFlag(flags.data(), 333, kHideLevelMask));
  EXPECT_TRUE(AnyFlag(flags.data(), 333, PointLabelled));
  flags[332] = WithHideLevel(0, 1);
  EXPECT_TRUE(AnyFlag(flags.data(), 333, kHideLevelMask));
  EXPECT_FALSE(AnyFlag(flags.data(), 332, kHideLevelMask));
  EXPECT_FALSE(AnyFlag(nullptr, 10, kHideLevelMask));
}

// A flag in any place of any length is found, whichever lane of four or the tail holds
// it, and the flags of different places are joined; nothing beyond the length counts.
TEST(FlagUnion, FindsEveryPlaceAndJoinsTheFlags) {
  for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 13, 400}) {
    for (int at = 0; at < n; ++at) {
      std::vector<int32_t> flags(static_cast<size_t>(n) + 1, 0);
      flags[static_cast<size_t>(n)] = 1 << 20;  // past the end
      flags[static_cast<size_t>(at)] = 1 << (at % 16);
      flags[static_cast<size_t>((at * 7) % n)] |= 1 << 17;
      ASSERT_EQ(FlagUnion(flags.data(), n), (1 << (at % 16)) | (1 << 17)) << n << " " << at;
    }
    EXPECT_EQ(FlagUnion(std::vector<int32_t>(static_cast<size_t>(n), 0).data(), n), 0);
  }
}

}  // namespace
}  // namespace delvorin

namespace delvorin {
namespace {

// The largest distance along y from a point of the line to the line through the points
// kept (by interpolation between the kept neighbours); -1 when the kept indices do not rise
// from the first point to the last.
double LargestStray(const std::vector<PixelPointF>& p, const std::vector<int>& keep) {
  if (keep.empty() || keep.front() != 0 || keep.back() != static_cast<int>(p.size()) - 1)
    return -1.0;
  double largest = 0.0;
  for (size_t k = 1; k < keep.size(); ++k) {
    const int a = keep[k - 1], b = keep[k];
    if (b <= a) return -1.0;
    const PixelPointF pa = p[static_cast<size_t>(a)], pb = p[static_cast<size_t>(b)];
    for (int i = a + 1; i < b; ++i) {
      const PixelPointF q = p[static_cast<size_t>(i)];
      if (!(q.x > pa.x && pb.x > q.x)) return -1.0;  // dropped only where x rises
      const double onLine = pa.y + (pb.y - pa.y) * (q.x - pa.x) / (pb.x - pa.x);
      largest = std::max(largest, std::abs(q.y - onLine));
    }
  }
  return largest;
}

std::vector<int> Simplified(const std::vector<PixelPointF>& p, double tolerance) {
  std::vector<int> keep(p.size());
  keep.resize(static_cast<size_t>(
      SimplifyWithin(p.data(), static_cast<int>(p.size()), tolerance, keep.data())));
  return keep;
}

TEST(SimplifyWithin, NoPointStraysBeyondTheToleranceAndTheLineShrinks) {
  struct Case {
    const char* name;
    double (*y)(int);
    double tolerance;
    size_t most;  // at most this many points kept of 2,000
  };
  const Case cases[] = {
      {"straight", [](int j) { return 0.37 * j; }, 0.5, 2},
      {"smooth rise", [](int j) { return 300.0 * (1.0 - std::exp(-j / 400.0)); }, 1.0, 120},
      {"noise below the tolerance", [](int j) { return 0.4 * std::sin(2.1 * j); }, 1.0, 20},
      {"noise of pixels", [](int j) { return 3.0 * std::sin(1.7 * j) * std::cos(0.3 * j); }, 1.0,
       2000},
  };
  for (const Case& c : cases) {
    std::vector<PixelPointF> p(2000);
    for (int j = 0; j < 2000; ++j) p[static_cast<size_t>(j)] = {0.3 * j, c.y(j)};
    const std::vector<int> keep = Simplified(p, c.tolerance);
    const double stray = LargestStray(p, keep);
    EXPECT_GE(stray, 0.0) << c.name;
    EXPECT_LE(stray, c.tolerance + 1e-9) << c.name;
    EXPECT_LE(keep.size(), c.most) << c.name;
  }
}

TEST(SimplifyWithin, SpikesStepsBackAndShortLinesStay) {
  std::vector<PixelPointF> p(50);
  for (int j = 0; j < 50; ++j) p[static_cast<size_t>(j)] = {static_cast<double>(j), 10.0};
  p[20].y = 12.0;  // a spike of one point, two pixels high
  p[35].x = 33.5;  // a step back in x
  const std::vector<int> keep = Simplified(p, 1.0);
  EXPECT_GE(LargestStray(p, keep), 0.0);
  for (int must : {0, 20, 35, 49})
    EXPECT_NE(std::find(keep.begin(), keep.end(), must), keep.end()) << must;
  for (size_t n : {size_t{0}, size_t{1}, size_t{2}}) {
    const std::vector<PixelPointF> few(p.begin(), p.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_EQ(Simplified(few, 1.0).size(), n);
  }
}

}  // namespace
}  // namespace delvorin
