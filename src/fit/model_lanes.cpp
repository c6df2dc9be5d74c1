/*
 * Evaluates the closed-form and mass-transport models at four or sixteen times at once in Double4
 * vector lanes, with the scalar models' operations so that the numbers match. Each time picks
 * zero, the association or the dissociation by comparing it with ts and te. For the mass-transport
 * model, W is found by Newton refinement from a start near a known W: a nearby model's W at the
 * same time, or, for a model with one parameter moved, the base model's W moved along its Taylor
 * polynomial, which needs MakeArgumentShift and PrepareMovedModelStarts16 first. The sixteen-time
 * routines return false before writing anything when any lane falls outside what they handle.
 */
#include "fit/model_lanes.h"

#include <cmath>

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
  if (PathOf(m) == EvaluationPath::Binding) {
    // One exponential per time: the association's before te, the decay's after.
    const Double4 association = -m.K * (time - ts), decay = -m.V[BlockKd] * (time - te);
    Double4 e;
    SafeExpLanes(time <= te ? association : decay, e);
    if (m.Binds) {
      during = jump + m.Plateau * (1 - e);
    } else {
      // A model that does not bind holds the bulk jump alone during the injection.
      Broadcast(jump, during);
    }
    // The 1:1 decay starts from Re at te; without binding nothing remains after te.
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
    // e^-u, that is e^(-kd (t - te)) within the clamp.
    ExpKernelLanes<Double4, Bits4>(-u, e);
    Broadcast(a0 + jump, during);
    after = a0 * e;
  }
  // A time exactly on ts gives 0 and one exactly on te gives the association's value, matching the
  // scalar phases.
  const Double4 value = time <= ts ? zero : (time <= te ? during : after);
  for (int l = 0; l < 4; ++l) out[l] = value[l];
}

DELVORIN_LANE_CLONES
void MassTransportArguments4(const ModelTerms& m, const double* t, double* exponent, double* x) {
  const Double4 time{t[0], t[1], t[2], t[3]};
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  // q = Re / delta, the constant in the dissociation's exponent.
  const double q = m.Re / m.Delta;
  const Double4 association = m.Alpha - m.Beta * (time - ts);
  const Double4 decay = -(m.GammaKd * (time - te) + q);
  const auto during = time <= te;
  Double4 e;
  SafeExpLanes(during ? association : decay, e);
  const Double4 argument = during ? m.Alpha * e : -q * e;
  // After te the exponent lanes still hold the association's exponent; within this file it is only
  // read under a during mask.
  for (int l = 0; l < 4; ++l) {
    exponent[l] = association[l];
    x[l] = argument[l];
  }
}

namespace {

using Mask4 = int64_t __attribute__((vector_size(32)));

// |v| of every lane.
void AbsLanes(const Double4& v, Double4& out) {
  // Clearing the sign bit leaves NaN a NaN and turns -0.0 into +0.0.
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
  // A start is used only when x0 is non-zero and on the same side of 0 as x, |x - x0| <= 0.01 |x0|
  // (x0 = 2 allows x up to 2.02), 1 + w0 > 0.1 away from the branch point, and w0 finite.
  const Mask4 usable = (x0 != zero) & ((x > zero) == (x0 > zero)) & (gapSize <= near * x0Size) &
                       (one + w0 > away) & (w0 - w0 == zero);
  unusable = ~usable;
  const Double4 r = one / (one + w0);
  const Double4 slope = w0 * r / x0;
  // W's Taylor polynomial of degree two about x0, with W' = w0 / (x0 (1 + w0)).
  start = w0 + slope * gap * (one - half * slope * (w0 + two) * r * gap);
}

}  // namespace

DELVORIN_LANE_CLONES
bool MassTransportValuesNear16(const ModelTerms& m, const double* t, const double* nearW,
                               const double* nearX, double* out) {
  // Only a mass-transport model that binds and carries no failure is handled here.
  if (PathOf(m) != EvaluationPath::LambertW || !m.Binds || m.Status != FitOk) return false;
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
    // Arguments the scalar model takes in logarithmic form are refused, since this path iterates
    // on x itself.
    const Mask4 logForm = started & during & (m.LogAlpha + ex > kLambertLogFormFrom);
    // Written as a negated >= so that a NaN argument also counts as past the branch point.
    const Mask4 pastBranch = started & ~(xv >= kLambertBranchPoint);
    // W(0) is 0: such a time needs no iteration (as LambertWMany has it).
    const Mask4 iterated = started & (xv != zero);
    Double4 start;
    Mask4 noStart;
    StartNearLanes(xv, x0, w0, start, noStart);
    // Refusals collect over all four groups: one bad lane sends all sixteen times back to the
    // scalar path.
    unusable |= logForm | pastBranch | (iterated & noStart);
    // Lanes not iterated (at or before ts, or x = 0) keep W = 0.
    const Double4 from = iterated != 0 ? start : zero;
    for (int l = 0; l < 4; ++l) {
      w[g + l] = from[l];
      active[g + l] = iterated[l];
    }
  }
  if ((unusable[0] | unusable[1] | unusable[2] | unusable[3]) != 0) return false;
  // Refines w in place for the active lanes and marks in settled those that converged.
  LambertWRefine16(x, w, active, settled);
  for (int l = 0; l < kTimes; ++l) {
    if (active[l] != 0 && settled[l] == 0) return false;
  }
  // FinishMassTransport's operations, four lanes at a time.
  const double jump = m.V[BlockJump];
  for (int g = 0; g < kTimes; g += 4) {
    const Double4 time{t[g], t[g + 1], t[g + 2], t[g + 3]};
    const Double4 wv{w[g], w[g + 1], w[g + 2], w[g + 3]};
    // The association's value jump + Scale (1 - W / alpha) and the dissociation's -delta W, as the
    // scalar model finishes them.
    const Double4 association = jump + m.Scale * (1 - wv / m.Alpha);
    const Double4 dissociation = -m.Delta * wv;
    const Double4 value = time <= ts ? zero : (time <= te ? association : dissociation);
    for (int l = 0; l < 4; ++l) out[g + l] = value[l];
  }
  return true;
}

ArgumentShift MakeArgumentShift(const ModelTerms& base, const ModelTerms& moved) {
  ArgumentShift shift;
  const auto serves = [](const ModelTerms& m) {
    return PathOf(m) == EvaluationPath::LambertW && m.Binds && m.Status == FitOk && m.Alpha > 0 &&
           m.Delta != 0;
  };
  // The times u counts from are the base model's.
  if (!serves(base) || !serves(moved) || moved.V[BlockStart] != base.V[BlockStart] ||
      moved.V[BlockStop] != base.V[BlockStop]) {
    // Returned with Usable false.
    return shift;
  }
  const double q = base.Re / base.Delta, movedQ = moved.Re / moved.Delta;
  // Written as negated comparisons so that a NaN q also refuses the shift, before the logarithm
  // takes it.
  if (!(q > 0) || !(movedQ > 0)) return shift;
  // ln(a' / a) as ln(1 + (a' - a) / a): the difference of two close numbers is exact.
  shift.During0 = std::log1p((moved.Alpha - base.Alpha) / base.Alpha) + (moved.Alpha - base.Alpha);
  shift.During1 = base.Beta - moved.Beta;
  shift.After0 = std::log1p((movedQ - q) / q) - (movedQ - q);
  shift.After1 = base.GammaKd - moved.GammaKd;
  // Any infinite or NaN constant makes the whole shift unusable.
  shift.Usable = std::isfinite(shift.During0) && std::isfinite(shift.During1) &&
                 std::isfinite(shift.After0) && std::isfinite(shift.After1);
  return shift;
}

DELVORIN_LANE_CLONES
bool PrepareMovedModelStarts16(const ModelTerms& m, const double* t, const double* w,
                               const double* x, MovedModelStarts16& starts) {
  if (PathOf(m) != EvaluationPath::LambertW || !m.Binds || m.Status != FitOk) return false;
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  const double q = m.Re / m.Delta;
  // Exponents within this stay clear of the exponential's limits (700) after a shift.
  constexpr double kExponentLimit = 690;
  // Every lane is cleared first, so times at or before ts carry zeros.
  for (int l = 0; l < 16; ++l) {
    starts.T[l] = t[l];
    starts.W[l] = 0;
    starts.X[l] = 0;
    starts.A[l] = 0;
    starts.B[l] = 0;
    starts.ExpW[l] = 0;
    starts.U[l] = 0;
    if (t[l] <= ts) continue;
    const bool during = t[l] <= te;
    const double u = during ? t[l] - ts : t[l] - te;
    const double exponent = during ? m.Alpha - m.Beta * u : -(m.GammaKd * u + q);
    const double w0 = w[l], x0 = x[l];
    // w0 - w0 == 0 is true only for finite w0, and x0 - x0 == 0 only for finite x0; the 690 bound
    // leaves room for the shifted exponent below the 700 limit the moved model checks.
    const bool usable = x0 != 0 && x0 - x0 == 0 && w0 - w0 == 0 && 1 + w0 > 0.1 &&
                        exponent >= -kExponentLimit && exponent <= kExponentLimit &&
                        !(during && m.LogAlpha + exponent > kLambertLogFormFrom);
    // A false return leaves `starts` partly filled, so it must not be used then.
    if (!usable) return false;
    const double r = 1 / (1 + w0);
    starts.U[l] = u;
    starts.W[l] = w0;
    starts.X[l] = x0;
    // A times p gives a; B is (w + 2) / (2 (1 + w)); e^w is kept so Newton's steps never call exp.
    starts.A[l] = w0 * r;
    starts.B[l] = 0.5 * (w0 + 2) * r;
    starts.ExpW[l] = SafeExp(w0);
  }
  return true;
}

namespace {

constexpr int kMaxNewtonSteps = 20;

// e^d - 1 by its Taylor series to d^8: for |d| <= kSmallExponent the next term is below
// 1e-19. (Estrin's scheme: short chains of dependent operations.)
constexpr double kSmallExponent = 1.0 / 32;
[[gnu::always_inline]] inline void ExpMinusOneSmall(const Double4& d, Double4& out) {
  const Double4 d2 = d * d;
  const Double4 d4 = d2 * d2;
  const Double4 low = (1 + d * (1.0 / 2)) + d2 * (1.0 / 6 + d * (1.0 / 24));
  const Double4 high = (1.0 / 120 + d * (1.0 / 720)) + d2 * (1.0 / 5040 + d * (1.0 / 40320));
  // 1 + d/2 + ... + d^7/40320 gathered in pairs, then multiplied by d.
  out = d * (low + d4 * high);
}

// Below this |d|, e^d - 1 to d^2 is as close (the next term is below 2e-19).
constexpr double kTinyExponent = 0x1p-20;

}  // namespace

DELVORIN_LANE_CLONES
bool MassTransportValuesMoved16(const ModelTerms& m, const ArgumentShift& shift,
                                const MovedModelStarts16& starts, double* out) {
  if (!shift.Usable || PathOf(m) != EvaluationPath::LambertW || !m.Binds || m.Status != FitOk) {
    return false;
  }
  constexpr int kGroups = 4;
  const double ts = m.V[BlockStart], te = m.V[BlockStop];
  const double q = m.Re / m.Delta;
  const Double4 largest{kSmallExponent, kSmallExponent, kSmallExponent, kSmallExponent};
  const Double4 zero{}, one{1, 1, 1, 1};
  Double4 xs[kGroups], ws[kGroups], es[kGroups];
  Mask4 running[kGroups];
  Mask4 unusable{};
  for (int g = 0; g < kGroups; ++g) {
    const int o = 4 * g;
    const Double4 time{starts.T[o], starts.T[o + 1], starts.T[o + 2], starts.T[o + 3]};
    const Double4 u{starts.U[o], starts.U[o + 1], starts.U[o + 2], starts.U[o + 3]};
    const Double4 x0{starts.X[o], starts.X[o + 1], starts.X[o + 2], starts.X[o + 3]};
    const Double4 w0{starts.W[o], starts.W[o + 1], starts.W[o + 2], starts.W[o + 3]};
    const Double4 a0{starts.A[o], starts.A[o + 1], starts.A[o + 2], starts.A[o + 3]};
    const Double4 b0{starts.B[o], starts.B[o + 1], starts.B[o + 2], starts.B[o + 3]};
    const Double4 e0{starts.ExpW[o], starts.ExpW[o + 1], starts.ExpW[o + 2], starts.ExpW[o + 3]};
    const Mask4 started = time > ts;
    const Mask4 during = time <= te;
    // Each lane takes its phase's c0 + c1 u, with u counted from the base model's ts or te.
    const Double4 d =
        during != 0 ? shift.During0 + shift.During1 * u : shift.After0 + shift.After1 * u;
    Double4 size, p;
    AbsLanes(d, size);
    ExpMinusOneSmall(d, p);
    // x' = x0 e^d = x0 (1 + p): d = 0.01 gives p of about 0.01005, so x' is about 1.01005 x0.
    const Double4 xv = x0 + x0 * p;
    // This model's own exponent, for its limits.
    const Double4 exponent = during != 0 ? m.Alpha - m.Beta * u : -(m.GammaKd * u + q);
    const Mask4 logForm = during & (m.LogAlpha + exponent > kLambertLogFormFrom);
    // The moved model's own exponent must lie within 700 of 0, and |d| within 1/32 where the
    // series holds; the negated test also catches NaN.
    const Mask4 outside = (exponent < -700.0) | (exponent > 700.0) | ~(size <= largest);
    const Mask4 pastBranch = ~(xv >= kLambertBranchPoint);
    const Double4 a = a0 * p;
    // The base W moved along W's Taylor polynomial: w0 + a (1 - b a) with a = A p.
    const Double4 start = w0 + a * (1 - b0 * a);
    // e^start = e^w0 e^(start - w0).
    const Double4 move = start - w0;
    Double4 moveSize, grown;
    AbsLanes(move, moveSize);
    ExpMinusOneSmall(move, grown);
    // Only lanes after ts are checked; the rest carry W = 0 and need no start.
    unusable |= started & (logForm | outside | pastBranch | ~(moveSize <= largest));
    xs[g] = xv;
    ws[g] = started != 0 ? start : zero;
    es[g] = e0 + e0 * grown;
    // W(0) is 0: such a time needs no iteration.
    running[g] = started & (xv != zero);
  }
  if ((unusable[0] | unusable[1] | unusable[2] | unusable[3]) != 0) return false;
  // Newton's iteration with LambertW's stopping test, e^w carried along by the series.
  const Double4 tolerance{kLambertTolerance, kLambertTolerance, kLambertTolerance,
                          kLambertTolerance};
  Mask4 stray{};
  // At most twenty steps, shared by all sixteen lanes; the loop stops once no lane runs.
  for (int i = 0; i < kMaxNewtonSteps; ++i) {
    Mask4 any{};
    for (int g = 0; g < kGroups; ++g) any |= running[g];
    if ((any[0] | any[1] | any[2] | any[3]) == 0) break;
    for (int g = 0; g < kGroups; ++g) {
      const Double4 f = ws[g] * es[g] - xs[g];
      // A lane whose w e^w equals x exactly stops without stepping.
      running[g] &= ~(f == 0);
      // Newton's step for w e^w = x: f / (e^w (w + 1)).
      const Double4 delta = f / (es[g] * (ws[g] + one));
      const Double4 stepped = ws[g] - delta;
      Double4 stepSize, size, grown;
      AbsLanes(delta, stepSize);
      AbsLanes(stepped, size);
      // Near the solution the steps are tiny.
      const Mask4 tiny = running[g] & ~(stepSize <= kTinyExponent);
      if ((tiny[0] | tiny[1] | tiny[2] | tiny[3]) == 0) {
        // When every running step is within 2^-20, e^-delta - 1 is -delta + delta^2 / 2, written
        // as delta (delta / 2 - 1).
        grown = delta * (0.5 * delta - 1);
      } else {
        ExpMinusOneSmall(-delta, grown);
      }
      // A step larger than 1/32 would take e^w past the series' range, so it fails the call.
      stray |= running[g] & ~(stepSize <= largest);
      ws[g] = running[g] != 0 ? stepped : ws[g];
      // e^w follows w by multiplying with e^-delta.
      es[g] = running[g] != 0 ? es[g] + es[g] * grown : es[g];
      // LambertW's stopping test: |delta| < tolerance (|w| + 1).
      running[g] &= ~(stepSize < tolerance * (size + one));
    }
  }
  // Lanes still running after the last step count as failures.
  for (int g = 0; g < kGroups; ++g) stray |= running[g];
  if ((stray[0] | stray[1] | stray[2] | stray[3]) != 0) return false;
  const double jump = m.V[BlockJump];
  for (int g = 0; g < kGroups; ++g) {
    const int o = 4 * g;
    const Double4 time{starts.T[o], starts.T[o + 1], starts.T[o + 2], starts.T[o + 3]};
    const Double4 association = jump + m.Scale * (1 - ws[g] / m.Alpha);
    const Double4 dissociation = -m.Delta * ws[g];
    const Double4 value = time <= ts ? zero : (time <= te ? association : dissociation);
    for (int l = 0; l < 4; ++l) out[o + l] = value[l];
  }
  return true;
}

}  // namespace delvorin
