// What the simulated runs of the studies share: a reproducible generator of noise and the
// shape of an injection's bulk step.
#pragma once

#include <algorithm>
#include <cstdint>

namespace delvorin::coverage {

// splitmix64 with the sum of twelve uniforms for normal deviates. The seed is scrambled
// first (each study with its own constant): splitmix64 states of consecutive seeds would
// otherwise run through the same sequence one step apart.
class Generator {
 public:
  Generator(uint64_t seed, uint64_t scramble) : state_(Mix(seed ^ scramble)) {}
  double Uniform() {
    return static_cast<double>(Mix(state_ += 0x9E3779B97F4A7C15ull) >> 11) * 0x1.0p-53;
  }
  double Normal() {
    double s = -6;
    for (int i = 0; i < 12; ++i) s += Uniform();
    return s;
  }

 private:
  static uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t state_;
};

// The bulk step's rise from `from`, over 1.5 s: 0 before, 1 after.
inline double Ramp(double t, double from) {
  return std::clamp((t - from) / 1.5, 0.0, 1.0);
}

// The processing a user chooses for the simulated runs: zero, align, reference flow cell 1
// and the closest blank, as control settings NAME=VALUE.
inline constexpr const char* kProcessingSettings[] = {
    "StartZeroBox=-25", "StopZeroBox=-5", "ZeroCheck=1",  "StartAlignBox=-10",
    "StopAlignBox=10",  "AlignCheck=1",   "Ref1Button=1", "BlankClosestButton=1"};

}  // namespace delvorin::coverage
