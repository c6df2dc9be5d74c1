// Automatic injection times on noisy curves: over many noise draws and starts spread
// evenly across a sample interval, the found starts scatter around the true ones.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/stages/align.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

// splitmix64, and the sum of twelve uniforms for normal deviates: the same draws on
// every machine.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed) {}
  double Normal() {
    double s = -6;
    for (int i = 0; i < 12; ++i) s += Uniform();
    return s;
  }

 private:
  double Uniform() {
    uint64_t z = state_ += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
  }
  uint64_t state_;
};

struct Rise {
  const char* what;
  double dt;        // s between samples
  double bulk;      // RU of the bulk step, reached linearly in 1.5 s
  bool smoothBulk;  // approached with a time constant of 1.5 s instead
  double plateau;   // RU the binding approaches
  double rate;      // 1/s of that approach
};

using OnsetNoise = StageTest;

TEST_F(OnsetNoise, FoundStartsAreUnbiased) {
  constexpr int kCurves = 200;
  constexpr double kSd = 0.15, kFirst = 30;  // RU of noise; s of the earliest start
  const std::vector<Rise> rises = {
      {"bulk ramp", 1.0, 5, false, 0, 0},
      {"bulk ramp every 0.5 s", 0.5, 5, false, 0, 0},
      {"bulk ramp and slow binding", 1.0, 5, false, 5, 0.01},
      {"bulk ramp and moderate binding", 1.0, 5, false, 40, 0.085},
      {"bulk ramp and fast binding every 0.5 s", 0.5, 5, false, 40, 0.9},
      {"fast binding alone", 1.0, 0, false, 40, 0.5},
      {"smooth bulk step", 1.0, 18, true, 0, 0},
  };
  for (const Rise& r : rises) {
    SCOPED_TRACE(r.what);
    Noise noise(0x5EED + static_cast<uint64_t>(r.dt * 1000 + r.plateau));
    std::vector<TestCurve> curves;
    std::vector<double> starts;
    for (int i = 0; i < kCurves; ++i) {
      const double on = kFirst + (i + 0.5) / kCurves * r.dt;
      starts.push_back(on);
      curves.push_back(SampledCurve(1, i + 1, 0.0, r.dt, std::lround(60 / r.dt), [&](double t) {
        const double since = std::max(0.0, t - on);
        const double rise =
            r.bulk * std::min(1.0, since / 1.5) + r.plateau * (1 - std::exp(-r.rate * since));
        return 100 + rise + kSd * noise.Normal();
      }));
    }
    Load(curves);
    double sum = 0;
    for (int i = 0; i < kCurves; ++i)
      sum += SteepestSegmentTime(a, StageCut, i, 20, 40) - starts[static_cast<size_t>(i)];
    // In samples; the half-sample bias of a start placed at a sample is 0.5.
    EXPECT_NEAR(sum / kCurves / r.dt, 0, 0.1);
  }
}

}  // namespace
}  // namespace delvorin::testing
