// Bit for bit, so that a value and its negative zero or two NaNs are told apart as the fit
// would not.
#pragma once

#include <cstring>

namespace delvorin::testing_bits {

inline bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace delvorin::testing_bits
