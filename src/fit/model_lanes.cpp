#include "fit/model_lanes.h"

#include "fit/exp_kernel.h"
#include "fit/fit_status.h"
#include "fit/kinetic_record.h"
#include "fit/lambert_w.h"
#include "fit/lane_clones.h"
#include "fit/safe_exp.h"

namespace delvorin {
namespace {

// v in every lane. (Arithmetic on a zero vector would not do: 0 + (-0.0) is +0.0.)
void Broadcast(double v, Double4& out) {
  out = Double4{v, v, v, v};
}

}  // namespace

DELVORIN_LANE_CLONES
void ClosedFormValues4(const ModelTerms& m, const double* t, double* out) {
  const Double4 time{t[0], t[1], t[2], t[3]};
  const Double4 zero{};  // +0.0, as the scalar models return
  const double ts = m.V[BlockStart], te = m.V[BlockStop], jump = m.V[BlockJump];
  Double4 during, after;
  if (m.Model == ModelBinding) {
    // One exponential per time: the association's before te, the decay's after.
    const Double4 association = -m.K * (time - ts), decay = -m.V[BlockKd] * (time - te);
    Double4 e;
    SafeExpLanes(time <= te ? association : decay, e);
    if (m.Binds) {
      during = jump + m.Plateau * (1 - e);
    } else {
      Broadcast(jump, during);
    }
    after = m.Binds ? m.Re * e : zero;
  } else {
    // The decay exponent is held within [-100, 100], as std::clamp does it.
    const double a0 = m.V[BlockA0];
    Double4 u = m.V[BlockKd] * (time - te);
    Double4 low, high;
    Broadcast(-100, low);
    Broadcast(100, high);
    u = u < -100.0 ? low : u;
    u = 100.0 < u ? high : u;
    Double4 e;
    ExpKernelLanes<Double4, Bits4>(-u, e);
    Broadcast(a0 + jump, during);
    after = a0 * e;
  }
  const Double4 value = time <= ts ? zero : (time <= te ? during : after);
  for (int l = 0; l < 4; ++l) out[l] = value[l];
}

DELVORIN_LANE_CLONES
void MassTransportArguments4(const ModelTerms& m, const double* t, double* exponent, double* x) {
  const Double4 time{t[0], t[1], t[2], t[3]};
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  const double q = m.Re / m.Delta;
  const Double4 association = m.Alpha - m.Beta * (time - ts);
  const Double4 decay = -(m.GammaKd * (time - te) + q);
  const auto during = time <= te;
  Double4 e;
  SafeExpLanes(during ? association : decay, e);
  const Double4 argument = during ? m.Alpha * e : -q * e;
  for (int l = 0; l < 4; ++l) {
    exponent[l] = association[l];
    x[l] = argument[l];
  }
}

namespace {

using Mask4 = int64_t __attribute__((vector_size(32)));

// |v| of every lane.
void AbsLanes(const Double4& v, Double4& out) {
  const Bits4 magnitude = __builtin_bit_cast(Bits4, v) & 0x7fffffffffffffffULL;
  out = __builtin_bit_cast(Double4, magnitude);
}

// LambertWStartNear of four lanes, the same operations in the same order, into start;
// the lanes where it gives NaN are set in `unusable`.
void StartNearLanes(const Double4& x, const Double4& x0, const Double4& w0, Double4& start,
                    Mask4& unusable) {
  const Double4 one{1, 1, 1, 1}, two{2, 2, 2, 2}, half{0.5, 0.5, 0.5, 0.5};
  const Double4 near{0.01, 0.01, 0.01, 0.01}, away{0.1, 0.1, 0.1, 0.1}, zero{};
  const Double4 gap = x - x0;
  Double4 gapSize, x0Size;
  AbsLanes(gap, gapSize);
  AbsLanes(x0, x0Size);
  const Mask4 usable = (x0 != zero) & ((x > zero) == (x0 > zero)) & (gapSize <= near * x0Size) &
                       (one + w0 > away) & (w0 - w0 == zero);
  unusable = ~usable;
  const Double4 r = one / (one + w0);
  const Double4 slope = w0 * r / x0;
  start = w0 + slope * gap * (one - half * slope * (w0 + two) * r * gap);
}

}  // namespace

DELVORIN_LANE_CLONES
bool MassTransportValuesNear16(const ModelTerms& m, const double* t, const double* nearW,
                               const double* nearX, double* out) {
  if (m.Model != ModelMassTransport || !m.Binds || m.Status != FitOk) return false;
  constexpr int kTimes = 16;
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  double exponent[kTimes], x[kTimes], w[kTimes];
  int64_t active[kTimes], settled[kTimes];
  Mask4 unusable{};
  const Double4 zero{};
  for (int g = 0; g < kTimes; g += 4) {
    MassTransportArguments4(m, t + g, exponent + g, x + g);
    const Double4 time{t[g], t[g + 1], t[g + 2], t[g + 3]};
    const Double4 xv{x[g], x[g + 1], x[g + 2], x[g + 3]};
    const Double4 ex{exponent[g], exponent[g + 1], exponent[g + 2], exponent[g + 3]};
    const Double4 x0{nearX[g], nearX[g + 1], nearX[g + 2], nearX[g + 3]};
    const Double4 w0{nearW[g], nearW[g + 1], nearW[g + 2], nearW[g + 3]};
    const Mask4 started = time > m.V[BlockStart];
    const Mask4 during = time <= te;
    const Mask4 logForm = started & during & (m.LogAlpha + ex > kLambertLogFormFrom);
    const Mask4 pastBranch = started & ~(xv >= kLambertBranchPoint);
    // W(0) is 0: such a time needs no iteration (as LambertWMany has it).
    const Mask4 iterated = started & (xv != zero);
    Double4 start;
    Mask4 noStart;
    StartNearLanes(xv, x0, w0, start, noStart);
    unusable |= logForm | pastBranch | (iterated & noStart);
    const Double4 from = iterated != 0 ? start : zero;
    for (int l = 0; l < 4; ++l) {
      w[g + l] = from[l];
      active[g + l] = iterated[l];
    }
  }
  if ((unusable[0] | unusable[1] | unusable[2] | unusable[3]) != 0) return false;
  LambertWRefine16(x, w, active, settled);
  for (int l = 0; l < kTimes; ++l) {
    if (active[l] != 0 && settled[l] == 0) return false;
  }
  // FinishMassTransport's operations, four lanes at a time.
  const double jump = m.V[BlockJump];
  for (int g = 0; g < kTimes; g += 4) {
    const Double4 time{t[g], t[g + 1], t[g + 2], t[g + 3]};
    const Double4 wv{w[g], w[g + 1], w[g + 2], w[g + 3]};
    const Double4 association = jump + m.Scale * (1 - wv / m.Alpha);
    const Double4 dissociation = -m.Delta * wv;
    const Double4 value = time <= ts ? zero : (time <= te ? association : dissociation);
    for (int l = 0; l < 4; ++l) out[g + l] = value[l];
  }
  return true;
}

}  // namespace delvorin
