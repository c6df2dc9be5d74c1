// The drift of a curve's baseline, d (t - ts) after the injection start, as the value and
// gradient paths add it to whatever model the curve has. The models themselves never see
// it: the paths take it out of the block values before they evaluate a model and add it,
// with its exact derivatives, to what the model gave.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "fit/drift_term.h"
#include "fit/kinetic_record.h"
#include "fit/model_description.h"

namespace delvorin {

// The drift as a parameter: each curve's own (never a row constant, never linked by
// default), in RU/s, added as it is by a step.
extern const ModelParameter kDriftParameter;

// Whether the record's curve carries a drift: free in the fit, or a value other than 0.
bool Drifts(const TCurveKinetics& record);

// The drift of one curve prepared for the gradient path: its value, the injection start,
// and where the drift and the start stand in the list of blocks whose derivatives are
// wanted (-1: not wanted).
struct DriftGradient {
  bool On = false;
  double Drift = 0;
  double Start = 0;
  int DriftIndex = -1;
  int StartIndex = -1;
};

// Takes the drift out of `values` (they then give the model alone) and returns it prepared
// for the derivatives with respect to `blocks`. Off when the drift is 0 and not wanted.
DriftGradient TakeDrift(std::array<double, kBlockCount>& values, std::span<const int> blocks);

// Adds the drift at t to a value and its derivatives (d[i] for blocks[i]).
inline void AddDrift(const DriftGradient& g, double t, double& value, double* d) {
  if (!g.On || !(t > g.Start)) return;
  value += DriftValue(g.Drift, g.Start, t);
  const DriftSlopes s = DriftSlopesAt(g.Drift, g.Start, t);
  if (g.DriftIndex >= 0) d[g.DriftIndex] += s.Drift;
  if (g.StartIndex >= 0) d[g.StartIndex] += s.Start;
}

// Adds a drift other than 0 to the model values out[0..n) at times t[0..n).
void AddDriftValues(double drift, double start, const double* t, double* out, std::size_t n);

}  // namespace delvorin
