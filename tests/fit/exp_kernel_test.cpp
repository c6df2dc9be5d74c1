#include "fit/exp_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "fit/safe_exp.h"

namespace delvorin {
namespace {

// Distance in units in the last place between two positive finite doubles.
int64_t UlpDistance(double a, double b) {
  const auto ia = std::bit_cast<int64_t>(a), ib = std::bit_cast<int64_t>(b);
  return ia > ib ? ia - ib : ib - ia;
}

TEST(ExpKernel, WithinOneUlpOfTheLibraryExponential) {
  // Every argument the models can pass, on a fine irregular grid, against the C library's
  // exp evaluated in extended precision and rounded once.
  int64_t worst = 0;
  for (double x = -700; x <= 700; x += 0.0137) {
    const double expected = static_cast<double>(std::exp(static_cast<long double>(x)));
    worst = std::max(worst, UlpDistance(ExpKernel(x), expected));
  }
  // Small arguments, where e^x - 1 matters to 1 - Ea.
  for (double x = -1e-3; x <= 1e-3; x += 1.3e-7) {
    const double expected = static_cast<double>(std::exp(static_cast<long double>(x)));
    worst = std::max(worst, UlpDistance(ExpKernel(x), expected));
  }
  EXPECT_LE(worst, 1);
  EXPECT_EQ(ExpKernel(0), 1);
  EXPECT_EQ(ExpKernel(std::log(2.0) * 10), 1024);
}

TEST(ExpKernel, LanesGiveTheScalarResultBitForBit) {
  for (double x = -700; x <= 700; x += 0.731) {
    const Double2 pair = ExpKernel2(Double2{x, -x * 0.37});
    EXPECT_EQ(pair[0], ExpKernel(x)) << x;
    EXPECT_EQ(pair[1], ExpKernel(-x * 0.37)) << x;
  }
}

TEST(SafeExp, ClampsOutsideSevenHundred) {
  EXPECT_EQ(SafeExp(700.5), 1e300);
  EXPECT_EQ(SafeExp(-700.5), 0);
  EXPECT_EQ(SafeExp(700), ExpKernel(700));
  EXPECT_EQ(SafeExp(-700), ExpKernel(-700));
  EXPECT_GT(SafeExp(-700), 0);
}

}  // namespace
}  // namespace delvorin
