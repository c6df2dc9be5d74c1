// The value and the analytic derivatives of the dissociation-only and 1:1 models at one
// time, inline so that the fit's inner loop runs without calls. Every quantity that does
// not depend on t is worked out once per curve (BindingSlopes), leaving one exponential
// and a few products per sample.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "fit/kinetic_model.h"
#include "fit/kinetic_record.h"
#include "fit/safe_exp.h"

namespace delvorin {

using BlockGradient = std::array<double, kBlockCount>;

// The t-independent factors of the 1:1 model's derivatives; Ea = SafeExp(-k (t - ts)),
// Ed = SafeExp(-kd (t - te)), tau = t - ts. With k <= 0 only the bulk jump moves the model.
struct BindingSlopes {
  bool Active = false;  // k > 0
  // Association: d/dka = KaOneMinus (1 - Ea) + KaTauExp tau Ea (the two leading terms of
  // the quotient rule combined, kd / k^2 in place of 1/k - C ka / k^2, so that they do not
  // cancel); d/dkd = KdTauExp tau Ea - KdOneMinus (1 - Ea); d/dRmax = Rmax (1 - Ea);
  // d/dts = -Start Ea; d/dJ = 1.
  double KaOneMinus = 0, KaTauExp = 0, KdTauExp = 0, KdOneMinus = 0, Rmax = 0, Start = 0;
  // Dissociation, each times Ed: d/dka, d/dkd (plus Re (te - t) Ed), d/dRmax, d/dts, d/dte.
  double EndKa = 0, EndKd = 0, EndRmax = 0, EndStart = 0, EndStop = 0;
  double Re = 0;  // C ka Rmax (1 - Ek) / k, also in the fall-back
};

inline BindingSlopes MakeBindingSlopes(const ModelTerms& m) {
  BindingSlopes s;
  const double k = m.K;
  if (!(k > 0)) return s;
  const double c = m.V[BlockConc], ka = m.V[BlockKa], kd = m.V[BlockKd];
  const double rmax = m.V[BlockRmax], tauEnd = m.V[BlockStop] - m.V[BlockStart];
  const double bound = c * ka * rmax;  // C ka Rmax
  s.Active = true;
  s.KaOneMinus = c * rmax * kd / k / k;
  s.KaTauExp = c * bound / k;
  s.KdTauExp = bound / k;
  s.KdOneMinus = bound / k / k;
  s.Rmax = c * ka / k;
  s.Start = bound;
  const double ek = m.Ek, om = m.OneMinusEk;
  s.EndKa = s.KaOneMinus * om + s.KaTauExp * tauEnd * ek;
  s.EndKd = s.KdTauExp * tauEnd * ek - s.KdOneMinus * om;
  s.EndRmax = s.Rmax * om;
  s.EndStart = -bound * ek;
  s.Re = bound * om / k;
  s.EndStop = bound * ek + s.Re * kd;
  return s;
}

inline void DissociationPoint(const ModelTerms& m, double t, double& value, BlockGradient& g) {
  g.fill(0);
  const double ts = m.V[BlockStart], te = m.V[BlockStop], a0 = m.V[BlockA0];
  value = 0;
  if (t <= ts) return;
  if (t <= te) {
    value = a0 + m.V[BlockJump];
    g[BlockA0] = 1;
    g[BlockJump] = 1;
    return;
  }
  const double kd = m.V[BlockKd];
  const double u = kd * (t - te);
  const double ed = SafeExp(-u);
  // The response levels off at A0 e^-100 for very late times; its derivatives stay those of
  // the plain exponential, which vanish there anyway.
  value = (u >= -100 && u <= 100) ? a0 * ed : a0 * ExpKernel(-std::clamp(u, -100.0, 100.0));
  g[BlockKd] = a0 * (te - t) * ed;
  g[BlockStop] = a0 * kd * ed;
  g[BlockA0] = ed;
}

inline void BindingPoint(const ModelTerms& m, const BindingSlopes& s, double t, double& value,
                         BlockGradient& g) {
  g.fill(0);
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  value = 0;
  if (t <= ts) return;
  if (t <= te) {
    const double tau = t - ts;
    const ExpWithComplement ea = SafeExpWithComplement(-m.K * tau);
    value = m.Binds ? m.V[BlockJump] + m.Plateau * ea.OneMinus : m.V[BlockJump];
    g[BlockJump] = 1;  // the response moves with J in the fall-back too
    if (!s.Active) return;
    g[BlockKa] = s.KaOneMinus * ea.OneMinus + s.KaTauExp * tau * ea.Exp;
    g[BlockKd] = s.KdTauExp * tau * ea.Exp - s.KdOneMinus * ea.OneMinus;
    g[BlockRmax] = s.Rmax * ea.OneMinus;
    g[BlockStart] = -s.Start * ea.Exp;
    return;
  }
  const double ed = SafeExp(-m.V[BlockKd] * (t - te));
  value = m.Binds ? m.Re * ed : 0;
  if (!s.Active) return;
  g[BlockKa] = s.EndKa * ed;
  g[BlockKd] = (s.EndKd + s.Re * (te - t)) * ed;
  g[BlockRmax] = s.EndRmax * ed;
  g[BlockStart] = s.EndStart * ed;
  g[BlockStop] = s.EndStop * ed;
}

// One curve of the dissociation-only or the 1:1 model in the form that the fit's inner loop
// evaluates for the curve's free parameters a = 0 .. Count-1. During the injection
// (ts < t <= te) the response is V0 + Plateau (1 - Ea) and the derivative
//   A[a] (1 - Ea) + B[a] tau Ea + C[a] Ea + D[a];
// after it the response is ReValue Ed and the derivative (E[a] + F[a] (te - t)) Ed, with
// Ed = e^-u, u = kd (t - te). A sample with |u| > DecayLimit (where the models clamp their
// exponent) needs the general kernel. The responses are those EvaluateModel gives.
struct LinearCurveForm {
  double Ts = 0, Te = 0, K = 0;  // K = 0: no association exponential (Ea = 1)
  double V0 = 0, Plateau = 0, ReValue = 0, Kd = 0, DecayLimit = 0;
  std::array<double, kMaxCurveBlocks> A{}, B{}, C{}, D{}, E{}, F{};
};

inline LinearCurveForm MakeLinearForm(const ModelTerms& m, const BindingSlopes& s,
                                      const int* blocks, size_t count) {
  LinearCurveForm f;
  f.Ts = m.V[BlockStart];
  f.Te = m.V[BlockStop];
  f.Kd = m.V[BlockKd];
  const bool binding = PathOf(m) == EvaluationPath::Binding;
  if (binding) {
    f.K = m.K > 0 ? m.K : 0;
    f.V0 = m.V[BlockJump];
    f.Plateau = m.Binds ? m.Plateau : 0;
    f.ReValue = m.Binds ? m.Re : 0;
    f.DecayLimit = 700;
  } else {
    f.V0 = m.V[BlockA0] + m.V[BlockJump];
    f.ReValue = m.V[BlockA0];
    f.DecayLimit = 100;
  }
  for (size_t a = 0; a < count; ++a) {
    const int block = blocks[a];
    if (block == BlockJump) f.D[a] = 1;
    if (!binding) {
      if (block == BlockA0) f.D[a] = f.E[a] = 1;
      if (block == BlockKd) f.F[a] = m.V[BlockA0];
      if (block == BlockStop) f.E[a] = m.V[BlockA0] * f.Kd;
      continue;
    }
    if (!s.Active) continue;
    switch (block) {
      case BlockKa:
        f.A[a] = s.KaOneMinus;
        f.B[a] = s.KaTauExp;
        f.E[a] = s.EndKa;
        break;
      case BlockKd:
        f.A[a] = -s.KdOneMinus;
        f.B[a] = s.KdTauExp;
        f.E[a] = s.EndKd;
        f.F[a] = s.Re;
        break;
      case BlockRmax:
        f.A[a] = s.Rmax;
        f.E[a] = s.EndRmax;
        break;
      case BlockStart:
        f.C[a] = -s.Start;
        f.E[a] = s.EndStart;
        break;
      case BlockStop:
        f.E[a] = s.EndStop;
        break;
      default:
        break;
    }
  }
  return f;
}

}  // namespace delvorin
