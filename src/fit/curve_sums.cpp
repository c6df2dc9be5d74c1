#include "fit/curve_sums.h"

#include <type_traits>
#include <utility>

#include "fit/exp_kernel.h"
#include "fit/fit_status.h"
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

}  // namespace

namespace {

// The vector sums of one phase: lane-wise partial sums of r f_i and f_i f_j.
template <size_t N>
struct BasisSums2 {
  std::array<Double2, N> Residual{};
  std::array<Double2, N*(N + 1) / 2> Product{};
  Double2 Squares{};

  void Add(Double2 r, const std::array<Double2, N>& f) {
    Squares += r * r;
    size_t k = 0;
#pragma GCC unroll 4
    for (size_t i = 0; i < N; ++i) {
      Residual[i] += r * f[i];
#pragma GCC unroll 4
      for (size_t j = i; j < N; ++j) Product[k++] += f[i] * f[j];
    }
  }
  // Folds both lanes into the scalar sums.
  void FoldInto(BasisSums<N>& sums, double& ss) const {
    for (size_t i = 0; i < N; ++i) sums.Residual[i] += Residual[i][0] + Residual[i][1];
    for (size_t k = 0; k < Product.size(); ++k) sums.Product[k] += Product[k][0] + Product[k][1];
    ss += Squares[0] + Squares[1];
  }
};

// The functions of the injection phase, 1 - Ea, Ea and tau Ea, and the response there.
template <typename Real>
std::array<Real, 3> InjectionBasis(const LinearCurveForm& f, Real t, Real& value) {
  const Real tau = t - f.Ts;
  Real ea = tau * 0 + 1;  // Ea = 1 when nothing associates
  if (f.K > 0) {
    const Real x = -f.K * tau;
    if constexpr (std::is_same_v<Real, double>) {
      ea = SafeExp(x);  // x <= 0 here
    } else {
      ea = x < -700 ? Real{} : ExpKernel2(x);  // SafeExp, lane by lane
    }
  }
  const Real om = 1 - ea;
  value = f.V0 + f.Plateau * om;
  return {om, ea, tau * ea};
}

// The functions of the decay phase, Ed and (te - t) Ed, and the response there; u =
// kd (t - te) lies within the decay limit.
template <typename Real>
std::array<Real, 2> DecayBasis(const LinearCurveForm& f, Real t, Real& value) {
  const Real u = f.Kd * (t - f.Te);
  Real ed;
  if constexpr (std::is_same_v<Real, double>) {
    ed = ExpKernel(-u);
  } else {
    ed = ExpKernel2(-u);
  }
  value = f.ReValue * ed;
  return {ed, (f.Te - t) * ed};
}

// Runs the samples of one phase through basis(t, value), which gives the phase's functions
// at t and the model response: four samples at a time in two pairs of lanes (two
// independent chains for the processor to overlap), the last few one by one.
template <size_t N, typename Basis>
void SumPhase(const int32_t* samples, size_t count, const double* x, const double* y,
              BasisSums<N>& sums, double& ss, Basis basis) {
  BasisSums2<N> first, second;
  const auto pair = [&](size_t j, const double* v) {
    return Double2{v[samples[j]], v[samples[j + 1]]};
  };
  size_t j = 0;
  for (; j + 3 < count; j += 4) {
    Double2 value1, value2;
    const auto f1 = basis(pair(j, x), value1);
    const auto f2 = basis(pair(j + 2, x), value2);
    first.Add(pair(j, y) - value1, f1);
    second.Add(pair(j + 2, y) - value2, f2);
  }
  for (; j < count; ++j) {
    double value = 0;
    const auto f = basis(x[samples[j]], value);
    const double r = y[samples[j]] - value;
    ss += r * r;
    sums.Add(r, f);
  }
  first.FoldInto(sums, ss);
  second.FoldInto(sums, ss);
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
  SumPhase(injectionSamples, injectionCount, x, y, injection, ss,
           [&](auto t, auto& value) { return InjectionBasis(form, t, value); });
  SumPhase(decaySamples, decayCount, x, y, decay, ss,
           [&](auto t, auto& value) { return DecayBasis(form, t, value); });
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

int SumGeneralCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                    double windowStart, size_t m, CurveSums& sums) {
  std::array<double, kMaxCurveBlocks> d{};
  double ss = 0;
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
