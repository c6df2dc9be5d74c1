/*
 * Removes the drift from the block values before a model runs, and adds its value and derivatives
 * back afterwards.
 */
#include "fit/drift_terms.h"

#include <algorithm>

#include "fit/fit_param.h"

namespace delvorin {

const ModelParameter kDriftParameter{BlockDrift, "drift",      "Drift", "Drift",         "",
                                     "RU/s",     KindResponse, false,   FitDefault::Keep};

bool Drifts(const TCurveKinetics& record) {
  const ParameterBlock& b = record.Block(BlockDrift);
  return b.Fit != 0 || b.Value != 0;
}

DriftGradient TakeDrift(std::array<double, kBlockCount>& values, std::span<const int> blocks) {
  DriftGradient g;
  g.Drift = values[BlockDrift];
  g.Start = values[BlockStart];
  values[BlockDrift] = 0;
  const auto indexOf = [&](int block) {
    const auto at = std::find(blocks.begin(), blocks.end(), block);
    return at == blocks.end() ? -1 : static_cast<int>(at - blocks.begin());
  };
  g.DriftIndex = indexOf(BlockDrift);
  // The derivative by the start is -drift, so a drift of 0 needs no start entry.
  g.StartIndex = g.Drift != 0 ? indexOf(BlockStart) : -1;
  // A drift of 0 that is still wanted stays on, since its derivative t - ts is not 0.
  g.On = g.Drift != 0 || g.DriftIndex >= 0;
  return g;
}

void AddDriftValues(double drift, double start, const double* t, double* out, std::size_t n) {
  // A drift of 0 adds nothing, so the loop is skipped.
  if (drift == 0) return;
  for (std::size_t i = 0; i < n; ++i) out[i] += DriftValue(drift, start, t[i]);
}

}  // namespace delvorin
