// The clamped exponential of the kinetic models: large arguments give a large finite number
// instead of an overflow, very negative ones give exactly 0.
#pragma once

#include "fit/exp_kernel.h"

namespace delvorin {

inline double SafeExp(double x) {
  if (x > 700) return 1e300;
  if (x < -700) return 0;
  return ExpKernel(x);
}

// SafeExp of four lanes, each bit for bit the scalar result. (Wide vectors go through out
// parameters: returned by value they would be passed differently by builds with and
// without AVX.)
inline void SafeExpLanes(const Double4& x, Double4& out) {
  ExpKernelLanes<Double4, Bits4>(x, out);
  const Double4 huge{1e300, 1e300, 1e300, 1e300}, zero{};
  out = x > 700 ? huge : out;
  out = x < -700 ? zero : out;
}

// SafeExp(x) together with 1 - SafeExp(x), the association factor of the models.
struct ExpWithComplement {
  double Exp;
  double OneMinus;
};

inline ExpWithComplement SafeExpWithComplement(double x) {
  const double e = SafeExp(x);
  return {e, 1 - e};
}

}  // namespace delvorin
