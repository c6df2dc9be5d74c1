// The 1:1 model's value and derivatives, with the curve's drift, at four times in vector
// lanes: each lane bit for bit what CurveGradientAt gives at its time. Every lane takes the
// operations of BindingPoint and AddDrift in their order, for all phases, and keeps those
// of its own phase (nothing up to ts, the association up to te, the dissociation after).
#pragma once

#include <array>
#include <cstddef>

#include "fit/exp_kernel.h"
#include "fit/model_derivatives.h"
#include "fit/safe_exp.h"

namespace delvorin {

// One row per parameter of the curve: its derivatives at the four times.
using BindingRows = std::array<Double4, kMaxCurveBlocks>;

// The value at the four times `t` into `value`, the derivative by model.Blocks[a] into
// rows[a] (a < model.Count; the other rows are left as they are). The model's path must be
// the 1:1 model's (EvaluationPath::Binding).
__attribute__((always_inline)) inline void BindingGradientLanes(const CurveGradientModel& model,
                                                                const Double4& t, Double4& value,
                                                                BindingRows& rows) {
  const ModelTerms& m = model.Base;
  const BindingSlopes& s = model.Slopes;
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  const Double4 zero{}, one = zero + 1;
  const Double4 tau = t - ts;
  const auto before = t <= ts;
  const auto during = t <= te;
  // One exponential per time: the association's up to te, the decay's after it. Each
  // lane keeps only the terms of its own phase, so ea and ed may share it.
  Double4 ea;
  SafeExpLanes(during ? -m.K * tau : -m.V[BlockKd] * (t - te), ea);
  const Double4 ed = ea;
  const Double4 om = 1 - ea;
  const double jump = m.V[BlockJump];
  // J as it is in the fall-back (0 + J would turn a J of -0.0 into +0.0).
  const Double4 inside = m.Binds ? jump + m.Plateau * om : Double4{jump, jump, jump, jump};
  const Double4 outside = m.Binds ? m.Re * ed : zero;
  value = before ? zero : (during ? inside : outside);
  for (size_t a = 0; a < static_cast<size_t>(model.Count); ++a) {
    Double4 in = zero, out = zero;
    const int block = model.Blocks[a];
    if (block == BlockJump) {
      in = one;  // the response moves with J in the fall-back too
    } else if (s.Active) {
      switch (block) {
        case BlockKa:
          in = s.KaOneMinus * om + s.KaTauExp * tau * ea;
          out = s.EndKa * ed;
          break;
        case BlockKd:
          in = s.KdTauExp * tau * ea - s.KdOneMinus * om;
          out = (s.EndKd + s.Re * (te - t)) * ed;
          break;
        case BlockRmax:
          in = s.Rmax * om;
          out = s.EndRmax * ed;
          break;
        case BlockStart:
          in = -s.Start * ea;
          out = s.EndStart * ed;
          break;
        case BlockStop:
          out = s.EndStop * ed;
          break;
        default:
          break;
      }
    }
    rows[a] = before ? zero : (during ? in : out);
  }
  const DriftGradient& g = model.Drift;
  if (!g.On) return;
  const auto drifts = t > g.Start;
  const Double4 since = t - g.Start;
  value = drifts ? value + g.Drift * since : value;
  if (g.DriftIndex >= 0) {
    Double4& row = rows[static_cast<size_t>(g.DriftIndex)];
    row = drifts ? row + since : row;
  }
  if (g.StartIndex >= 0) {
    Double4& row = rows[static_cast<size_t>(g.StartIndex)];
    row = drifts ? row + -g.Drift : row;
  }
}

// CurveGradientAtQuads for a 1:1 model: 4 * quads times, the values into value[k] and the
// derivatives of time k into d[k * kMaxCurveBlocks ..].
void BindingGradientsAtQuads(const CurveGradientModel& model, const double* t, int quads,
                             double* value, double* d);

}  // namespace delvorin
