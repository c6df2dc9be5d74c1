// The products of a curve's residuals at long lags, for the error model's first guess of
// the levels' share: the autocovariance pooled over a group's curves at many lags at once.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace delvorin {

// The sum over lags first..last of the pooled autocovariance at each lag (the products
// r[t] r[t + lag] of every curve added in the order of t and of the curves, divided by
// their count), added lag by lag in ascending order. The numbers do not depend on how
// many lags are taken together: the sum over one lag range is that of its lags one by one.
double SumOfAutocovariances(std::span<const std::vector<double>> residuals, size_t first,
                            size_t last);

}  // namespace delvorin
