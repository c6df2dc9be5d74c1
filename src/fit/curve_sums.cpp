#include "fit/curve_sums.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "fit/binding_sums.h"
#include "fit/drift_term.h"
#include "fit/exact_sums.h"
#include "fit/exp_kernel.h"
#include "fit/fit_status.h"
#include "fit/lane_clones.h"
#include "fit/safe_exp.h"

namespace delvorin {
namespace {

// Adds r d and d d^T of one sample to the sums.
void AddSample(double r, const double* d, size_t m, CurveSums& sums) {
  for (size_t a = 0; a < m; ++a) {
    sums.Gradient[a] += r * d[a];
    for (size_t b = 0; b < m; ++b) sums.Curvature[a * m + b] += d[a] * d[b];
  }
}

// Sums of products of the basis functions of one phase: with N functions f_i, the sums of
// r f_i and the upper triangle of f_i f_j.
template <size_t N>
struct BasisSums {
  std::array<double, N> Residual{};
  std::array<double, N*(N + 1) / 2> Product{};

  void Add(double r, const std::array<double, N>& f) {
    size_t k = 0;
#pragma GCC unroll 4
    for (size_t i = 0; i < N; ++i) {
      Residual[i] += r * f[i];
#pragma GCC unroll 4
      for (size_t j = i; j < N; ++j) Product[k++] += f[i] * f[j];
    }
  }
  double ProductAt(size_t i, size_t j) const {
    if (i > j) std::swap(i, j);
    return Product[i * N - i * (i - 1) / 2 + (j - i)];
  }
  // Adds to the parameter sums, where parameter a's derivative is sum_i c[a][i] f_i.
  void AddTo(const std::array<std::array<double, N>, kMaxCurveBlocks>& c, size_t m,
             CurveSums& sums) const {
    for (size_t a = 0; a < m; ++a) {
      for (size_t i = 0; i < N; ++i) sums.Gradient[a] += c[a][i] * Residual[i];
      for (size_t b = 0; b < m; ++b) {
        double s = 0;
        for (size_t i = 0; i < N; ++i) {
          for (size_t j = 0; j < N; ++j) s += c[a][i] * ProductAt(i, j) * c[b][j];
        }
        sums.Curvature[a * m + b] += s;
      }
    }
  }
};

// AddSample for the curvature's upper triangle (b >= a) alone; MirrorCurvature then copies
// it to the lower one. d[a] d[b] and d[b] d[a] are the same double, so the sums are those
// of AddSample, for a little over half the work.
void AddSampleUpper(double r, const double* d, size_t m, CurveSums& sums) {
  for (size_t a = 0; a < m; ++a) {
    sums.Gradient[a] += r * d[a];
    for (size_t b = a; b < m; ++b) sums.Curvature[a * m + b] += d[a] * d[b];
  }
}

void MirrorCurvature(size_t m, CurveSums& sums) {
  for (size_t a = 0; a < m; ++a) {
    for (size_t b = 0; b < a; ++b) sums.Curvature[a * m + b] = sums.Curvature[b * m + a];
  }
}

}  // namespace

namespace {

// The lane sums of one phase: lane-wise partial sums of r f_i, f_i f_j and r^2.
template <typename Lanes, size_t N>
struct BasisLanes {
  static constexpr size_t kWidth = sizeof(Lanes) / sizeof(double);
  std::array<Lanes, N> Residual{};
  std::array<Lanes, N*(N + 1) / 2> Product{};
  Lanes Squares{};

  void Add(const Lanes& r, const std::array<Lanes, N>& f) {
    Squares += r * r;
    size_t k = 0;
#pragma GCC unroll 4
    for (size_t i = 0; i < N; ++i) {
      Residual[i] += r * f[i];
#pragma GCC unroll 4
      for (size_t j = i; j < N; ++j) Product[k++] += f[i] * f[j];
    }
  }
  // Folds the lanes into the scalar sums.
  void FoldInto(BasisSums<N>& sums, double& ss) const {
    for (size_t l = 0; l < kWidth; ++l) {
      for (size_t i = 0; i < N; ++i) sums.Residual[i] += Residual[i][l];
      for (size_t k = 0; k < Product.size(); ++k) sums.Product[k] += Product[k][l];
      ss += Squares[l];
    }
  }
};

// The functions of the injection phase, 1 - Ea, Ea and tau Ea, and the response there.
template <typename Real>
std::array<Real, 3> InjectionBasis(const LinearCurveForm& f, const Real& t, Real& value) {
  const Real tau = t - f.Ts;
  Real ea = tau * 0 + 1;  // Ea = 1 when nothing associates
  if (f.K > 0) {
    const Real x = -f.K * tau;
    if constexpr (std::is_same_v<Real, double>) {
      ea = SafeExp(x);  // x <= 0 here
    } else {
      ExpKernelLanes<Real, Bits4>(x, ea);
      ea = x < -700 ? Real{} : ea;  // SafeExp, lane by lane
    }
  }
  const Real om = 1 - ea;
  value = f.V0 + f.Plateau * om;
  return {om, ea, tau * ea};
}

// The functions of the decay phase, Ed and (te - t) Ed, and the response there; u =
// kd (t - te) lies within the decay limit.
template <typename Real>
std::array<Real, 2> DecayBasis(const LinearCurveForm& f, const Real& t, Real& value) {
  const Real u = f.Kd * (t - f.Te);
  Real ed;
  if constexpr (std::is_same_v<Real, double>) {
    ed = ExpKernel(-u);
  } else {
    ExpKernelLanes<Real, Bits4>(-u, ed);
  }
  value = f.ReValue * ed;
  return {ed, (f.Te - t) * ed};
}

// Runs the samples of one phase through basis(t, value), which gives the phase's functions
// at t and the model response: four samples at a time in lanes, the last few one by one.
template <size_t N, typename Basis>
void SumPhase(const int32_t* samples, size_t count, const double* x, const double* y,
              BasisSums<N>& sums, double& ss, Basis basis) {
  BasisLanes<Double4, N> lanes;
  const auto gather = [&](size_t j, const double* v, Double4& lanesOut) {
    lanesOut = Double4{v[samples[j]], v[samples[j + 1]], v[samples[j + 2]], v[samples[j + 3]]};
  };
  size_t j = 0;
  for (; j + 3 < count; j += 4) {
    Double4 t, measured, value;
    gather(j, x, t);
    gather(j, y, measured);
    const auto f = basis(t, value);
    lanes.Add(measured - value, f);
  }
  for (; j < count; ++j) {
    double value = 0;
    const auto f = basis(x[samples[j]], value);
    const double r = y[samples[j]] - value;
    ss += r * r;
    sums.Add(r, f);
  }
  lanes.FoldInto(sums, ss);
}

// Both phases of one curve. Built twice on x86-64, for AVX2 (four lanes in one register)
// and for the baseline (two SSE2 registers), with every call inlined into each build; the
// loader picks the one the processor runs. Both give the same numbers: the lanes are the
// same, and neither contracts products and sums into fused operations.
DELVORIN_LANE_CLONES
void SumPhases(const LinearCurveForm& form, const int32_t* injectionSamples, size_t injectionCount,
               const int32_t* decaySamples, size_t decayCount, const double* x, const double* y,
               BasisSums<3>& injection, BasisSums<2>& decay, double& ss) {
  SumPhase(injectionSamples, injectionCount, x, y, injection, ss,
           [&](const auto& t, auto& value) { return InjectionBasis(form, t, value); });
  SumPhase(decaySamples, decayCount, x, y, decay, ss,
           [&](const auto& t, auto& value) { return DecayBasis(form, t, value); });
}

}  // namespace

int SumLinearCurve(const LinearCurveForm& form, const CurveGradientModel& general, const double* x,
                   const double* y, int count, double windowStart, size_t m,
                   std::span<int32_t> scratch, CurveSums& sums) {
  // Sort the window's samples by phase; the samples before the injection only add their
  // squares, those with a clamped decay exponent go through the general kernel.
  int32_t* injectionSamples = scratch.data();
  int32_t* decaySamples = scratch.data() + count;
  size_t injectionCount = 0, decayCount = 0;
  double ss = 0;
  std::array<double, kMaxCurveBlocks> d{};
  for (int i = 0; i < count; ++i) {
    const double t = x[i];
    if (!(t >= windowStart)) continue;
    if (t <= form.Ts) {
      ss += y[i] * y[i];  // the model is 0 and does not move
    } else if (t <= form.Te) {
      injectionSamples[injectionCount++] = i;
    } else if (const double u = form.Kd * (t - form.Te);
               u >= -form.DecayLimit && u <= form.DecayLimit) {
      decaySamples[decayCount++] = i;
    } else {
      double value = 0;
      CurveGradientAt(general, t, value, d.data());
      const double r = y[i] - value;
      ss += r * r;
      AddSample(r, d.data(), m, sums);
    }
  }
  // During the injection the functions are 1 - Ea, Ea and tau Ea (1 = (1 - Ea) + Ea);
  // after it Ed and (te - t) Ed.
  BasisSums<3> injection;
  BasisSums<2> decay;
  SumPhases(form, injectionSamples, injectionCount, decaySamples, decayCount, x, y, injection,
            decay, ss);
  std::array<std::array<double, 3>, kMaxCurveBlocks> duringInjection{};
  std::array<std::array<double, 2>, kMaxCurveBlocks> afterInjection{};
  for (size_t a = 0; a < m; ++a) {
    duringInjection[a] = {form.A[a] + form.D[a], form.C[a] + form.D[a], form.B[a]};
    afterInjection[a] = {form.E[a], form.F[a]};
  }
  injection.AddTo(duringInjection, m, sums);
  decay.AddTo(afterInjection, m, sums);
  sums.SumOfSquares += ss;
  return FitOk;
}

namespace {

// The samples of the window in groups of N: calls visit(index, lanes, times) with the
// indices and times of up to N samples, the last group filled up with its last sample.
template <int N, typename Visit>
int ForWindowGroups(const double* x, int count, double windowStart, Visit visit) {
  int index[N];
  double times[N];
  int lanes = 0;
  for (int i = 0; i < count; ++i) {
    if (!(x[i] >= windowStart)) continue;
    index[lanes] = i;
    times[lanes] = x[i];
    if (++lanes == N) {
      const int status = visit(index, lanes, times);
      if (status != FitOk) return status;
      lanes = 0;
    }
  }
  if (lanes == 0) return FitOk;
  for (int l = lanes; l < N; ++l) times[l] = times[lanes - 1];
  return visit(index, lanes, times);
}

}  // namespace

int CurveSumOfSquares(const TCurveKinetics& record, const double* x, const double* y, int count,
                      double windowStart, double& sumOfSquares, double* values, double* ws,
                      double* xs, const StepSchedule* schedule) {
  sumOfSquares = 0;
  ModelTerms model = PrepareModel(record, schedule);
  if (model.Status == FitMathError) return FitMathError;
  // The values kept for SumGeneralCurve are the model's alone, as its base model gives
  // them; the drift enters the residuals.
  const double drift = std::exchange(model.V[BlockDrift], 0.0);
  const double start = model.V[BlockStart];
  bool wFailed = false;
  double ss = 0;
  // Sixteen samples at a time: their W values are taken together.
  const auto group = [&](const int* index, int lanes, const double* t) -> int {
    double value[16], w[16], arguments[16];
    const ModelAtFourTimes items[] = {{&model, t, value, w, arguments},
                                      {&model, t + 4, value + 4, w + 4, arguments + 4},
                                      {&model, t + 8, value + 8, w + 8, arguments + 8},
                                      {&model, t + 12, value + 12, w + 12, arguments + 12}};
    ModelValuesAtMany(items, wFailed);
    for (int l = 0; l < lanes; ++l) {
      const double v = drift != 0 ? value[l] + DriftValue(drift, start, t[l]) : value[l];
      const double r = y[index[l]] - v;
      ss += r * r;
    }
    if (values != nullptr) values = std::copy_n(value, lanes, values);
    if (ws != nullptr) ws = std::copy_n(w, lanes, ws);
    if (xs != nullptr) xs = std::copy_n(arguments, lanes, xs);
    return FitOk;
  };
  ForWindowGroups<16>(x, count, windowStart, group);
  sumOfSquares = ss;
  return wFailed ? FitWFailed : FitOk;
}

int SumGeneralCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                    double windowStart, size_t m, CurveSums& sums, const KnownModelValues* known) {
  if (HasExactLanes(model)) return SumExactCurve(model, x, y, count, windowStart, m, sums);
  double ss = 0;
  if (!IsClosedForm(model.Base)) {
    int done = 0;  // the samples of `known` passed
    // Sixteen samples at a time, summed in sample order.
    const auto group = [&](const int* index, int lanes, const double* t) -> int {
      double value[16], knownValues[16], knownW[16], knownX[16];
      const KnownModelValues group{knownValues, knownW, knownX};
      if (known != nullptr) {
        // The last group's filling repeats its last sample, as it repeats the time.
        for (int l = 0; l < 16; ++l) {
          const int from = std::min(l, lanes - 1) + done;
          knownValues[l] = known->Value[from];
          knownW[l] = known->W[from];
          knownX[l] = known->X[from];
        }
        done += lanes;
      }
      std::array<double, 16 * kMaxCurveBlocks> d16{};
      const int evaluated = CurveGradientAtQuads(model, t, (lanes + 3) / 4, value, d16.data(),
                                                 known != nullptr ? &group : nullptr);
      if (evaluated != FitOk) return evaluated;
      for (int l = 0; l < lanes; ++l) {
        const double r = y[index[l]] - value[l];
        ss += r * r;
        AddSampleUpper(r, d16.data() + l * kMaxCurveBlocks, m, sums);
      }
      return FitOk;
    };
    const int status = ForWindowGroups<16>(x, count, windowStart, group);
    if (status != FitOk) return status;
    MirrorCurvature(m, sums);
    sums.SumOfSquares += ss;
    return FitOk;
  }
  // The 1:1 model four samples at a time, the same sums bit for bit.
  if (HasBindingSums(model, m)) return SumBindingCurve(model, x, y, count, windowStart, m, sums);
  std::array<double, kMaxCurveBlocks> d{};
  for (int i = 0; i < count; ++i) {
    if (!(x[i] >= windowStart)) continue;
    double value = 0;
    const int status = CurveGradientAt(model, x[i], value, d.data());
    if (status != FitOk) return status;
    const double r = y[i] - value;
    ss += r * r;
    AddSample(r, d.data(), m, sums);
  }
  sums.SumOfSquares += ss;
  return FitOk;
}

}  // namespace delvorin
