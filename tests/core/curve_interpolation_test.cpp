// The moving interpolator, one time after another and a whole curve's times at once,
// against the store's own interpolation, bit for bit, on curves of every shape and on times
// in every order; the shared pieces of both; the one-pass
// window sums and the copy of curves that lose no point.
#include "core/curve_interpolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/copy_points.h"
#include "core/curve_store.h"
#include "core/flags.h"
#include "support/synthetic_run.h"

namespace delvorin {
namespace {

using testing::FillRaw;
using testing::TestCurve;

// Times of the curve kinds the stages meet: even steps, uneven steps, repeated times,
// a step back, a single sample.
std::vector<double> CurveTimes(const std::string& kind, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> x;
  if (kind == "single") return {2.5};
  const int n = kind == "pair" ? 2 : 300;
  double t = -10.0;
  for (int j = 0; j < n; ++j) {
    x.push_back(t);
    t += kind == "uneven" ? 0.05 + unit(random) : 0.5;
  }
  if (kind == "repeats")
    for (size_t j = 7; j < x.size(); j += 23) x[j] = x[j - 1];
  if (kind == "backward") std::swap(x[100], x[101]);
  if (kind == "falling") std::reverse(x.begin(), x.end());
  return x;
}

// Query times: each sample time (exactly, and nudged), in order, in reverse, shuffled,
// beyond both ends and not numbers.
std::vector<std::vector<double>> QueryOrders(const std::vector<double>& x, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> rising;
  const double lo = *std::min_element(x.begin(), x.end());
  const double hi = *std::max_element(x.begin(), x.end());
  rising.push_back(lo - 3);
  for (double t : x) {
    rising.push_back(t);
    rising.push_back(std::nextafter(t, hi + 1));
    rising.push_back(t + 0.3 * unit(random));
  }
  rising.push_back(hi + 3);
  std::sort(rising.begin(), rising.end());
  std::vector<double> falling(rising.rbegin(), rising.rend());
  std::vector<double> shuffled = rising;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  // Another curve's times, a fraction of a step later, with a few long jumps back.
  std::vector<double> jumping;
  for (size_t j = 0; j < x.size(); ++j) {
    jumping.push_back(x[j] + 0.01);
    if (j % 40 == 39) jumping.push_back(lo + (hi - lo) * unit(random));
  }
  // A curve sampled alike: on the samples, a rounding below or above them at random (the
  // segment found moves back or ahead by one), a fraction of a step later, and starting
  // before the curve and ending after it.
  std::vector<double> alike = {lo - 2, lo - 1};
  std::vector<double> rounded, later;
  for (double t : x) {
    alike.push_back(t);
    const double side = unit(random);
    rounded.push_back(side < 0.3   ? std::nextafter(t, lo - 1)
                      : side < 0.6 ? std::nextafter(t, hi + 1)
                                   : t);
    later.push_back(t + 0.01);
  }
  alike.push_back(hi + 1);
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> odd = {std::nan(""), -inf, inf, lo, hi, std::nan(""), (lo + hi) / 2};
  return {rising, falling, shuffled, jumping, alike, rounded, later, odd};
}

uint64_t Bits(double v) {
  return std::bit_cast<uint64_t>(v);
}

TEST(CurveInterpolator, SameBitsAsTheStoreOnEveryCurveIntervalAndOrder) {
  std::mt19937 random(1234);
  int compared = 0;
  int sidesDiffer = 0;
  for (const std::string kind :
       {"even", "uneven", "repeats", "backward", "falling", "pair", "single"}) {
    const std::vector<double> x = CurveTimes(kind, random);
    std::vector<double> y;
    for (double t : x) y.push_back(std::sin(0.37 * t) * 100 + t * t);
    CurveStore store;
    ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, x, y}}));
    const double step = x.size() > 1 ? std::abs(x[1] - x[0]) : 0.0;
    // The real interval, none, far too short or long (the walk does the work), negative.
    for (double interval : {step, 0.0, step / 7, step * 5, 1e-300, -1.0}) {
      store.Info().SampleInterval[0] = interval;
      for (const std::vector<double>& order : QueryOrders(x, random)) {
        CurveInterpolator curve(store, StageRaw, 0);
        // The same times all at once (four in step at a time where they walk the segments).
        std::vector<double> values(order.size());
        CurveInterpolator(store, StageRaw, 0).Values(order, values);
        for (size_t j = 0; j < order.size(); ++j) {
          const double t = order[j];
          const double want = store.InterpolateAt(StageRaw, 0, t);
          ASSERT_EQ(Bits(curve.At(t)), Bits(want))
              << kind << " interval " << interval << " t " << t << " want " << want;
          ASSERT_EQ(Bits(values[j]), Bits(want))
              << kind << " interval " << interval << " time " << j << " want " << want;
          ++compared;
          // On a sample the segment before it gives the sample's value only up to
          // rounding: there the side the walk comes from decides the bits.
          const auto at = std::find(x.begin(), x.end(), t);
          if (at != x.end() && at != x.begin()) {
            const auto u = static_cast<int>(at - x.begin());
            sidesDiffer += Bits(SegmentValue(x, y, u - 1, t)) != Bits(y[static_cast<size_t>(u)]);
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 50000);
  EXPECT_GT(sidesDiffer, 10);
}

TEST(CurveInterpolator, MissingCurvesAndSlotsGiveZero) {
  CurveStore store;
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {1, 2}, {3, 4}}, TestCurve{1, 2, 0, {}, {}}}));
  EXPECT_EQ(CurveInterpolator(store, StageRaw, 1).At(1.0), 0.0);   // no points
  EXPECT_EQ(CurveInterpolator(store, StageRaw, 3).At(1.0), 0.0);   // no such curve
  EXPECT_EQ(CurveInterpolator(store, StageZero, 0).At(1.0), 0.0);  // no such slot
}

TEST(CurveStoreInterpolate, ASingleSampleHoldsForATimeThatIsNotANumber) {
  CurveStore store;
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {4.0}, {7.5}}}));
  store.Info().SampleInterval[0] = 1.0;
  EXPECT_EQ(store.InterpolateAt(StageRaw, 0, std::nan("")), 7.5);
  EXPECT_EQ(CurveInterpolator(store, StageRaw, 0).At(std::nan("")), 7.5);
}

TEST(PredictedSegment, StaysInsideTheCurve) {
  EXPECT_EQ(PredictedSegment(0.0, 2.5, 1.0, 10), 2);
  EXPECT_EQ(PredictedSegment(0.0, 2.5, 0.0, 10), 0);     // no interval
  EXPECT_EQ(PredictedSegment(0.0, 2.5, 1e-300, 10), 8);  // beyond any int
  EXPECT_EQ(PredictedSegment(0.0, 2.5, -1.0, 10), 0);
  EXPECT_EQ(PredictedSegment(0.0, std::nan(""), 1.0, 10), 0);
  EXPECT_EQ(PredictedSegment(0.0, 9.5, 1.0, 10), 8);
}

TEST(CurveStoreWindow, OnePassSumsEqualTheSeparateOnes) {
  CurveStore store;
  std::vector<double> x, y;
  for (int j = 0; j < 500; ++j) {
    x.push_back(j * 0.1 + (j % 3 == 0 ? 0.0 : 0.013));
    y.push_back(std::cos(j * 0.7) * 1e3 + 1.0 / (j + 1));
  }
  std::swap(x[40], x[41]);
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, x, y}}));
  for (auto [start, stop] : {std::pair{3.0, 17.3}, std::pair{-5.0, 100.0}, std::pair{20.0, 10.0}}) {
    const WindowTotals totals = store.WindowSums(StageRaw, 0, start, stop);
    int n = 0, m = 0;
    EXPECT_EQ(Bits(totals.sum), Bits(store.WindowSum(StageRaw, 0, start, stop, n)));
    EXPECT_EQ(Bits(totals.squares), Bits(store.WindowSumSquares(StageRaw, 0, start, stop, m)));
    EXPECT_EQ(totals.n, n);
    EXPECT_EQ(totals.n, m);
  }
  EXPECT_EQ(store.WindowSums(StageRaw, 4, 0, 10).n, 0);  // no such curve
}

TEST(CopyCurvePoints, ACurveThatLosesNoPointStopsAtTheSlotsCapacityToo) {
  CurveStore store;
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}}}));
  store.Raw().PointFlags(0)[1] = PointLabelled | kLabelMarkA;
  store.Raw().RawPointIndex(0)[3] = 30;
  ASSERT_TRUE(store.AllocateStage(StageZero, 1, 3));
  StageBuffer& out = store.Slot(StageZero);
  out.MakeOwnIndices();  // the copy writes the loaded points' indices
  auto copy = [&](int dropLevel) {
    return CopyCurvePoints(
        store.Raw(), 0, out, 0, dropLevel,
        [](double x, double y, double& ox, double& oy) {
          ox = x + 1;
          oy = -y;
        },
        kLabelMarkA);
  };
  EXPECT_EQ(copy(kDropLevelZero), 3);
  EXPECT_EQ(out.PointCount[0], 3);
  EXPECT_EQ(std::vector<double>(out.X(0).begin(), out.X(0).end()), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(std::vector<double>(out.Y(0).begin(), out.Y(0).end()),
            (std::vector<double>{-5, -6, -7}));
  EXPECT_EQ(out.PointFlags(0)[1], PointLabelled);  // the slot's own mark cleared
  // A dropped point takes the walk: the same shape, one point further on.
  store.Raw().PointFlags(0)[0] = WithHideLevel(0, kDropLevelZero);
  EXPECT_EQ(copy(kDropLevelZero), 3);
  EXPECT_EQ(std::vector<double>(out.X(0).begin(), out.X(0).end()), (std::vector<double>{2, 3, 4}));
  EXPECT_EQ(out.RawPointIndex(0)[2], 30);
}

}  // namespace
}  // namespace delvorin
