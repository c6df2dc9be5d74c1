// Sharing a stage's curves between two threads: every curve once, failures reach the caller.
#include "core/curve_halves.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace delvorin {
namespace {

TEST(ForCurveHalves, EveryCurveExactlyOnceWithAndWithoutAHelper) {
  for (int count : {0, 1, 2, 7, 1000}) {
    // The point totals fall below and above kPointsWorthAHelper, so both the single-call path and
    // the split path run for each curve count.
    for (int64_t points : {int64_t{10}, kPointsWorthAHelper * 4}) {
      // These are atomics because the callback may run on two threads at once.
      std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
      std::atomic<int> calls = 0;
      ForCurveHalves(count, points, [&](int lo, int hi) {
        ++calls;
        // The ranges are half-open [lo, hi) inside [0, count], and seen counts each index covered
        // so overlaps or gaps show up as counts other than 1.
        ASSERT_LE(0, lo);
        ASSERT_LE(lo, hi);
        ASSERT_LE(hi, count);
        for (int c = lo; c < hi; ++c) ++seen[static_cast<size_t>(c)];
      });
      for (int c = 0; c < count; ++c)
        EXPECT_EQ(seen[static_cast<size_t>(c)], 1) << count << " " << c;
      if (count == 0) {
        EXPECT_EQ(calls, 0);
      } else if (points < kPointsWorthAHelper) {
        EXPECT_EQ(calls, 1);
      }
    }
  }
}

TEST(ForCurveHalves, AFailureOfEitherHalfReachesTheCaller) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: no halves";
  for (bool inFirstHalf : {true, false}) {
    std::atomic<int> done = 0;
    EXPECT_THROW(ForCurveHalves(100, kPointsWorthAHelper * 4,
                                [&](int lo, int hi) {
                                  // Only a call given fewer than 100 curves throws, so the throw
                                  // happens only if the range was really split, and only in the
                                  // chosen half.
                                  if ((lo == 0) == inFirstHalf && hi - lo < 100)
                                    throw std::runtime_error("no room");
                                  // The half that does not throw adds its curve count here, which
                                  // the check after the call reads.
                                  done += hi - lo;
                                }),
                 std::runtime_error)
        << inFirstHalf;
    // The other half still ran to its end before the failure was passed on.
    EXPECT_EQ(done, 50);
  }
}

}  // namespace
}  // namespace delvorin
