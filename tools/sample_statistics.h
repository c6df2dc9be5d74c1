// The mean and the sample standard deviation of the values a study collects; NaN where
// there are too few values to give them.
#pragma once

#include <cmath>
#include <vector>

namespace delvorin {

inline double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? NAN : s / static_cast<double>(v.size());
}

inline double Sd(const std::vector<double>& v) {
  const double m = Mean(v);
  double s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return v.size() < 2 ? NAN : std::sqrt(s / static_cast<double>(v.size() - 1));
}

}  // namespace delvorin
