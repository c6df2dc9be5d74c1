// The long-lag autocovariances of the error model's first guess: the same numbers whatever
// the number of lags taken together, and the pooled autocovariances they stand for.
#include "fit/lag_products.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kinetic_test_data.h"
#include "same_bits.h"

namespace delvorin {
namespace {

// Blocks of lags of every width up to and past 64, lags that reach past the end of some
// curves or of all, and curves shorter than a block: every range sums to the numbers of its
// lags taken one at a time, bit for bit, and to the plain pooled autocovariances.
TEST(LagProducts, SumsAreThoseOfTheLagsOneByOne) {
  const struct {
    const char* name;
    std::vector<size_t> sizes;
    size_t first, last;
  } cases[] = {
      {"a quarter to a half of 700 samples", {700, 640, 633}, 175, 350},
      {"64 lags", {200}, 10, 73},
      {"65 lags", {200, 77}, 10, 74},
      {"from lag 0, past the shorter curve", {70, 9}, 0, 69},
      {"past every curve's end", {50, 31}, 20, 90},
      {"one lag", {129}, 5, 5},
  };
  testdata::Noise noise(17);
  for (const auto& c : cases) {
    std::vector<std::vector<double>> residuals;
    for (const size_t size : c.sizes) {
      std::vector<double>& r = residuals.emplace_back(size);
      for (double& v : r) v = noise.Normal();
    }
    const double together = SumOfAutocovariances(residuals, c.first, c.last);
    double oneByOne = 0, plain = 0, scale = 0;
    for (size_t lag = c.first; lag <= c.last; ++lag) {
      oneByOne += SumOfAutocovariances(residuals, lag, lag);
      double sum = 0, count = 0;
      for (const std::vector<double>& r : residuals)
        for (size_t t = 0; t + lag < r.size(); ++t, ++count) {
          sum += r[t] * r[t + lag];
          scale += std::fabs(r[t] * r[t + lag]);
        }
      plain += count > 0 ? sum / count : 0;
    }
    EXPECT_TRUE(testing_bits::SameBits(together, oneByOne))
        << c.name << ": " << together << " against " << oneByOne;
    EXPECT_NEAR(together, plain, 1e-13 * std::max(scale, 1.0)) << c.name;
  }
}

}  // namespace
}  // namespace delvorin
