// The clamped exponential of the kinetic models: large arguments give a large finite number
// instead of an overflow, very negative ones give exactly 0.
#pragma once

#include <cmath>

namespace delvorin {

inline double SafeExp(double x) {
  if (x > 700) return 1e300;
  if (x < -700) return 0;
  return std::exp(x);
}

// SafeExp(x) together with 1 - SafeExp(x); the complement is taken from expm1 near 0, where
// the plain difference would cancel.
struct ExpWithComplement {
  double Exp;
  double OneMinus;
};

inline ExpWithComplement SafeExpWithComplement(double x) {
  if (x > 700) return {1e300, 1 - 1e300};
  if (x < -700) return {0, 1};
  if (std::fabs(x) < 0.5) {
    const double m = std::expm1(x);
    return {1 + m, -m};
  }
  const double e = std::exp(x);
  return {e, 1 - e};
}

}  // namespace delvorin
