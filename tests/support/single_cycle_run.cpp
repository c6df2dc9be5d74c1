/*
 * Simulates a single-cycle kinetics run for tests: exact noise-free responses for the bulk steps
 * and for 1:1 binding across the injections, plus pseudo-random noise from a fixed seed.
 * LoadSingleCycleRun samples both flow cells through these functions, loads the two curves, writes
 * the top concentration into the scheme and runs the pipeline.
 */
#include "support/single_cycle_run.h"

#include <cmath>
#include <cstdint>

#include "core/scheme.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {

namespace {

// Normal deviates of a fixed sequence, the same on every platform (a 64-bit LCG and the
// Box-Muller transform).
class Noise {
 public:
  double Next() {
    const double u1 = Uniform(), u2 = Uniform();
    // Box-Muller: u1 lies strictly between 0 and 1, so the log is always finite.
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  double Uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The state's upper 53 bits, offset by half a step, give a value strictly between 0 and 1,
    // never 0 itself.
    return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
  }
  // Fixed seed: every Noise starts the same sequence, so every load gives the same run.
  uint64_t state_ = 29;
};

}  // namespace

double StepConcentrationOf(const SingleCycleTruth& truth, int i) {
  const int n = static_cast<int>(truth.starts.size());
  // Step i of n gets top·2^(i-(n-1)); with five steps and top 160 nM, step 0 is 10 nM and step 4
  // is 160 nM.
  return truth.top * std::ldexp(1.0, i - (n - 1));
}

double SingleCycleBinding(const SingleCycleTruth& truth, double t) {
  double r = 0, from = 0;
  for (size_t i = 0; i < truth.starts.size(); ++i) {
    const double start = truth.starts[i], end = start + truth.duration;
    // A time at or before a step's start ends the walk; the response then decays from the last
    // finished step's end.
    if (t <= start) break;
    r *= std::exp(-truth.kd * (start - from));  // dissociation since the last step
    const double c = StepConcentrationOf(truth, static_cast<int>(i));
    const double k = truth.ka * c + truth.kd;
    // Each step relaxes toward the plateau ka·c·rmax/(ka·c + kd); for 160 nM that is
    // 0.032·40/0.034 ≈ 37.6 RU.
    const double plateau = truth.ka * c * truth.rmax / k;
    r = plateau + (r - plateau) * std::exp(-k * (std::min(t, end) - start));
    from = end;
    if (t <= end) return r;
  }
  // After the last step, or before the first (r still 0), only dissociation from `from` remains.
  return r * std::exp(-truth.kd * (t - from));
}

double SingleCycleBulk(const SingleCycleTruth& truth, double t) {
  for (size_t i = 0; i < truth.starts.size(); ++i)
    if (t > truth.starts[i] && t <= truth.starts[i] + truth.duration)
      return truth.bulk * StepConcentrationOf(truth, static_cast<int>(i)) / truth.top + 1.0;
  return 0;
}

bool LoadSingleCycleRun(Analysis& a, const SingleCycleTruth& truth) {
  Noise noise;
  // Both lambdas draw from one Noise, reference points first, because the braced list builds its
  // elements in order.
  auto reference = [&](double t) { return SingleCycleBulk(truth, t) + truth.noise * noise.Next(); };
  auto sample = [&](double t) {
    return SingleCycleBulk(truth, t) + SingleCycleBinding(truth, t) + truth.noise * noise.Next();
  };
  std::vector<TestCurve> curves{SampledCurve(1, 1, 0.0, 1.0, truth.points, reference),
                                SampledCurve(2, 1, 0.0, 1.0, truth.points, sample)};
  if (!LoadCurves(a, curves)) return false;
  a.Page.Data.RowUpDown.Position = 1;
  LayoutScheme(a);
  // 160 nM is written as "160.000000n" once the scheme is laid out, and the concentrations are
  // recomputed before the pipeline runs.
  a.Page.Data.SchemeGrid.SetText(1, 1, std::to_string(truth.top * 1e9) + "n");
  RecomputeConcentrations(a);
  a.RunPipeline(StageRaw);
  return true;
}

}  // namespace delvorin::testing
