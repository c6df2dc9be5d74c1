#include "fit/gauss_jordan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fit/fit_status.h"

namespace delvorin {
namespace {

int Solve(std::vector<double>& a, std::vector<double>& b) {
  GaussJordanWorkspace work;
  return GaussJordanSolve(a.data(), static_cast<int>(b.size()), b.data(), work);
}

// Checks that inverse * original is the identity.
void ExpectInverse(const std::vector<double>& original, const std::vector<double>& inverse,
                   size_t n, double tolerance) {
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      double s = 0;
      for (size_t k = 0; k < n; ++k) s += inverse[i * n + k] * original[k * n + j];
      EXPECT_NEAR(s, i == j ? 1 : 0, tolerance) << i << "," << j;
    }
  }
}

TEST(GaussJordanSolve, InvertsAndSolvesAHandWorkedSystem) {
  // 2x + y + z = 5, x + 3y + 2z = 10, x = 1  ->  x = 1, y = 3, z = 0; det = -1 and the
  // inverse by cofactors is [[0, 0, 1], [-2, 1, 3], [3, -1, -5]].
  const std::vector<double> original = {2, 1, 1, 1, 3, 2, 1, 0, 0};
  std::vector<double> a = original, b = {5, 10, 1};
  ASSERT_EQ(Solve(a, b), FitOk);
  const std::vector<double> inverse = {0, 0, 1, -2, 1, 3, 3, -1, -5};
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(a[i], inverse[i], 1e-14) << i;
  EXPECT_NEAR(b[0], 1, 1e-14);
  EXPECT_NEAR(b[1], 3, 1e-14);
  EXPECT_NEAR(b[2], 0, 1e-14);
}

TEST(GaussJordanSolve, PivotsPastZeroDiagonals) {
  // Every diagonal element is 0; only row and column interchanges get through.
  const std::vector<double> original = {0, 0, 3, 0, 2, 0, 0, 0, 0, 0, 0, 5, 0, 7, 0, 0};
  std::vector<double> a = original, b = {3, 2, 5, 7};
  ASSERT_EQ(Solve(a, b), FitOk);
  ExpectInverse(original, a, 4, 1e-15);
  // 3 x2 = 3, 2 x1 = 2, 5 x3 = 5, 7 x1 = 7.
  EXPECT_NEAR(b[0], 1, 1e-15);
  EXPECT_NEAR(b[1], 1, 1e-15);
  EXPECT_NEAR(b[2], 1, 1e-15);
  EXPECT_NEAR(b[3], 1, 1e-15);
  std::vector<double> a2 = {0, 1, 1, 0}, b2 = {4, 9};
  ASSERT_EQ(Solve(a2, b2), FitOk);
  EXPECT_EQ(b2[0], 9);
  EXPECT_EQ(b2[1], 4);
}

TEST(GaussJordanSolve, UnscramblesChainsOfInterchanges) {
  // Each matrix's largest elements sit off the diagonal in a cycle (3, 4 and 5 long, and two
  // interlocked), so the pivots take overlapping row interchanges and the columns come back
  // right only when they are undone in reverse order.
  const std::vector<std::vector<double>> matrices = {
      {1, 9, 2, 3, 1, 8, 7, 2, 1},
      {1, 2, 9, 1, 1, 1, 2, 8, 7, 1, 1, 2, 2, 6, 1, 1},
      {1, 9, 1, 2, 1, 1, 1, 8, 1, 2, 2, 1, 1, 7, 1, 1, 2, 1, 1, 6, 5, 1, 2, 1, 1},
      {2, 1, 1, 9, 8, 1, 1, 2, 1, 2, 7, 1, 1, 6, 2, 1},
  };
  for (const std::vector<double>& original : matrices) {
    const auto n = static_cast<size_t>(std::lround(std::sqrt(original.size())));
    // b = original * (1, 2, ..., n), so the solution is known.
    std::vector<double> b(n, 0.0);
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) b[i] += original[i * n + j] * static_cast<double>(j + 1);
    std::vector<double> a = original;
    ASSERT_EQ(Solve(a, b), FitOk);
    ExpectInverse(original, a, n, 1e-13);
    for (size_t j = 0; j < n; ++j) EXPECT_NEAR(b[j], static_cast<double>(j + 1), 1e-13) << n;
  }
}

TEST(GaussJordanSolve, BadlyScaledCurvatureMatrix) {
  // The scales of a kinetic fit's curvature: rate constants near 1e5 and 1e-3 next to a
  // capacity near 100 make diagonal elements from 1e-6 to 1e10, with strong correlations.
  // The test matrix is J^T J of a small Jacobian with those column scales, so the exact
  // solution of J^T J x = J^T J x0 is x0.
  const double scales[3] = {1e-3, 1e5, 1};
  const double rows[5][3] = {
      {1, 0.9, 0.5}, {0.8, 1, 0.3}, {0.2, 0.7, 1}, {0.5, 0.1, 0.9}, {0.3, 0.6, 0.2}};
  std::vector<double> a(9, 0);
  for (const auto& row : rows) {
    for (size_t i = 0; i < 3; ++i) {
      for (size_t j = 0; j < 3; ++j) a[i * 3 + j] += row[i] * scales[i] * row[j] * scales[j];
    }
  }
  const std::vector<double> original = a;
  const double x0[3] = {2e5, -3e-3, 40};
  std::vector<double> b(3, 0);
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) b[i] += original[i * 3 + j] * x0[j];
  }
  ASSERT_EQ(Solve(a, b), FitOk);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(b[i] / x0[i], 1, 1e-12) << i;
}

TEST(GaussJordanSolve, SingularAndBrokenMatrices) {
  std::vector<double> dependent = {1, 2, 2, 4}, b = {1, 2};
  EXPECT_EQ(Solve(dependent, b), FitNoEffect);
  // A parameter without any effect: a zero row and column.
  std::vector<double> unused = {4, 0, 1, 0, 0, 0, 1, 0, 3}, b3 = {1, 0, 1};
  EXPECT_EQ(Solve(unused, b3), FitNoEffect);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> broken = {nan, nan, nan, nan}, b2 = {1, 1};
  EXPECT_EQ(Solve(broken, b2), FitGaussFailed);
}

}  // namespace
}  // namespace delvorin
