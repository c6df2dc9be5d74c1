// A 95 % confidence interval of one fitted parameter, from its likelihood profile.
#pragma once

#include <cstdint>

namespace delvorin {

// Low and High hold the ends where LowDetermined / HighDetermined are set. An end that is
// not determined (the profile stays below its threshold up to the parameter's bound) leaves
// a one-sided limit ("kd < 2e-6") or, with neither end, nothing ("n.d."). All zeros: no
// interval has been computed for the current values.
struct ParameterInterval {
  double Low = 0;
  double High = 0;
  uint8_t Computed = 0;  // 1 = the interval belongs to the values as they stand
  uint8_t LowDetermined = 0;
  uint8_t HighDetermined = 0;
};

}  // namespace delvorin
