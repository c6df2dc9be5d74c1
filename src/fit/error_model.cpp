#include "fit/error_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "fit/curve_levels.h"
#include "fit/exp_kernel.h"
#include "fit/gauss_jordan.h"
#include "fit/group_terms.h"
#include "fit/lane_clones.h"
#include "fit/shared_noise.h"
#include "fit/start_errors.h"

namespace delvorin {
namespace {

// Eight doubles: one 512-bit register, or two or four narrower ones.
using Double8 = double __attribute__((vector_size(64)));

// Adds the products r[t] r[t + lag + k] to sum[k], k < 32, for every t at which all of
// those lags lie within the curve (from t = 0), each sum taking its products in the order
// of t, the sums in four named eight-double accumulators (an array of them would live in
// memory). Returns the first t not taken.
__attribute__((always_inline)) inline size_t AddLagBlock(const double* r, size_t size, size_t lag,
                                                         double* sum) {
  constexpr size_t kWidth = 32;
  Double8 s0, s1, s2, s3;
  std::memcpy(&s0, sum, sizeof s0);
  std::memcpy(&s1, sum + 8, sizeof s1);
  std::memcpy(&s2, sum + 16, sizeof s2);
  std::memcpy(&s3, sum + 24, sizeof s3);
  size_t t = 0;
  for (; t + lag + kWidth <= size; ++t) {
    const double a = r[t];
    const double* b = r + t + lag;
    Double8 b0, b1, b2, b3;
    std::memcpy(&b0, b, sizeof b0);
    std::memcpy(&b1, b + 8, sizeof b1);
    std::memcpy(&b2, b + 16, sizeof b2);
    std::memcpy(&b3, b + 24, sizeof b3);
    s0 += a * b0;
    s1 += a * b1;
    s2 += a * b2;
    s3 += a * b3;
  }
  std::memcpy(sum, &s0, sizeof s0);
  std::memcpy(sum + 8, &s1, sizeof s1);
  std::memcpy(sum + 16, &s2, sizeof s2);
  std::memcpy(sum + 24, &s3, sizeof s3);
  return t;
}

// Adds one curve's products r[t] r[t + first + k] to sum[k], k < lags, each sum taking its
// products in the order of t. Blocks of 32 lags stay in vector lanes over every t at which
// all of them lie within the curve; the remaining products go one at a time. Every sum gets
// the same products in the same order whatever the blocks, so the numbers do not depend on
// them.
DELVORIN_WIDE_LANE_CLONES
void AddLagProducts(const double* r, size_t size, size_t first, size_t lags, double* sum) {
  for (size_t base = 0; base < lags && first + base < size;) {
    const size_t lag = first + base;
    const size_t width = std::min<size_t>(32, lags - base);
    size_t t = 0;
    if (width == 32 && size >= lag + 32) t = AddLagBlock(r, size, lag, sum + base);
    for (; t + lag < size; ++t) {
      const size_t reach = std::min(width, size - lag - t);
      for (size_t k = 0; k < reach; ++k) sum[base + k] += r[t] * r[t + lag + k];
    }
    base += width;
  }
}

// Where lane_clones.h builds clones for the processor kinds (GCC on x86-64 ELF, no address
// sanitizer).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(__SANITIZE_ADDRESS__)
#define DELVORIN_WIDE_LAGS 1
#else
#define DELVORIN_WIDE_LAGS 0
#endif

#if DELVORIN_WIDE_LAGS
// The lanes of register v of a block `width` lags wide that lie before `reach`.
__attribute__((target("avx512f"), always_inline)) inline __mmask8 LaneMask(size_t v, size_t reach) {
  const size_t from = 8 * v;
  if (reach <= from) return 0;
  return reach - from >= 8 ? __mmask8{0xFF} : static_cast<__mmask8>((1u << (reach - from)) - 1);
}

// Adds r[t] r[t + lag + k] to sum[k], k < width <= 8 * R, at every t at which lag + k lies
// within the curve, in R 512-bit registers: the lanes past the block, and near the curve's
// end those past it, are masked. Each sum takes the fused products of one lag at a time in
// the order of t, so the numbers are those of the lags taken one by one.
template <size_t R>
__attribute__((target("avx512f"), always_inline)) inline void AddMaskedLags(const double* r,
                                                                            size_t size, size_t lag,
                                                                            size_t width,
                                                                            double* sum) {
  __m512d s[R];
  __mmask8 lanes[R];
#pragma GCC unroll 8
  for (size_t v = 0; v < R; ++v) {
    lanes[v] = LaneMask(v, width);
    s[v] = _mm512_maskz_loadu_pd(lanes[v], sum + 8 * v);
  }
  size_t t = 0;
  for (; t + lag + width <= size; ++t) {
    const __m512d a = _mm512_set1_pd(r[t]);
    const double* b = r + t + lag;
#pragma GCC unroll 8
    for (size_t v = 0; v < R; ++v)
      s[v] = _mm512_mask3_fmadd_pd(a, _mm512_maskz_loadu_pd(lanes[v], b + 8 * v), s[v], lanes[v]);
  }
  for (; t + lag < size; ++t) {
    const __m512d a = _mm512_set1_pd(r[t]);
    const double* b = r + t + lag;
    const size_t reach = size - lag - t;
#pragma GCC unroll 8
    for (size_t v = 0; v < R; ++v) {
      const __mmask8 m = lanes[v] & LaneMask(v, reach);
      s[v] = _mm512_mask3_fmadd_pd(a, _mm512_maskz_loadu_pd(m, b + 8 * v), s[v], m);
    }
  }
#pragma GCC unroll 8
  for (size_t v = 0; v < R; ++v) _mm512_mask_storeu_pd(sum + 8 * v, lanes[v], s[v]);
}

// AddLagProducts in blocks of 64 lags, each in masked 512-bit lanes to the curve's end.
__attribute__((target("avx512f"))) void AddLagProductsWide(const double* r, size_t size,
                                                           size_t first, size_t lags, double* sum) {
  for (size_t base = 0; base < lags && first + base < size; base += 64) {
    const size_t lag = first + base, width = std::min<size_t>(64, lags - base);
    double* block = sum + base;
    switch ((width + 7) / 8) {
      case 1:
        AddMaskedLags<1>(r, size, lag, width, block);
        break;
      case 2:
        AddMaskedLags<2>(r, size, lag, width, block);
        break;
      case 3:
        AddMaskedLags<3>(r, size, lag, width, block);
        break;
      case 4:
        AddMaskedLags<4>(r, size, lag, width, block);
        break;
      case 5:
        AddMaskedLags<5>(r, size, lag, width, block);
        break;
      case 6:
        AddMaskedLags<6>(r, size, lag, width, block);
        break;
      case 7:
        AddMaskedLags<7>(r, size, lag, width, block);
        break;
      default:
        AddMaskedLags<8>(r, size, lag, width, block);
        break;
    }
  }
}
#endif

void AddCurveLagProducts(const double* r, size_t size, size_t first, size_t lags, double* sum) {
#if DELVORIN_WIDE_LAGS
  if (__builtin_cpu_supports("avx512f")) return AddLagProductsWide(r, size, first, lags, sum);
#endif
  AddLagProducts(r, size, first, lags, sum);
}

// The sum of the pooled autocovariances at lags first..last, as PooledAutocovariance gives
// each. The lags run innermost, each with its own sum: every sum takes its products in the
// order PooledAutocovariance takes them, while one lag at a time would wait on each
// addition.
double SumOfAutocovariances(std::span<const std::vector<double>> residuals, size_t first,
                            size_t last) {
  if (last < first) return 0;
  const size_t lags = last - first + 1;
  std::vector<double> sum(lags, 0), count(lags, 0);
  for (const std::vector<double>& r : residuals) {
    const size_t size = r.size();
    AddCurveLagProducts(r.data(), size, first, lags, sum.data());
    for (size_t k = 0; k < lags && first + k < size; ++k)
      count[k] += static_cast<double>(size - first - k);
  }
  double level = 0;
  for (size_t k = 0; k < lags; ++k) level += count[k] > 0 ? sum[k] / count[k] : 0;
  return level;
}

bool Invert(std::vector<double>& m, size_t n) {
  std::vector<double> rhs(n, 0);
  GaussJordanWorkspace work;
  if (GaussJordanSolve(m.data(), static_cast<int>(n), rhs.data(), work) != 0) return false;
  return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

// Adds weight J' R J to m, R the correlation rho^|t - s| within each curve. With F_t the
// forward filter sum over s <= t of rho^(t - s) J_s, the pairs s >= t are the transpose of
// the pairs s <= t, so J' R J = M + M' - J'J, M = sum_t J_t F_t': one filter running
// forward, in registers, in place of a forward and a backward pass over stored rows.
template <size_t N>
void AddCorrelatedRows(const double* jc, size_t samples, size_t count, double rho,
                       double* __restrict half, double* __restrict filtered, double* __restrict k) {
  const size_t n = N > 0 ? N : count;
  std::fill(filtered, filtered + n, 0.0);
  for (size_t t = 0; t < samples; ++t) {
    const double* row = jc + t * n;
    // K_t = F_t - J_t / 2: M - J'J / 2 = sum_t J_t K_t', and J' R J its sum with its
    // transpose.
    for (size_t j = 0; j < n; ++j) {
      filtered[j] = row[j] + rho * filtered[j];
      k[j] = filtered[j] - 0.5 * row[j];
    }
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) half[i * n + j] += row[i] * k[j];
  }
}

// AddCorrelatedRows for N <= 8 parameters with the columns in vector lanes (four per
// register): F, K and each row of the half in W registers, every product the scalar loop's
// and every sum taking them in sample order, so the numbers are the scalar loop's.
// Lanes 4w to 4w + 3 of a row of N values, zeros past N, put together in registers (lanes
// stored one by one and read back whole would wait on the stores in every sample).
template <size_t N>
__attribute__((always_inline)) inline void RowLanes(const double* row, size_t w, Double4& out) {
  const size_t j = 4 * w;
  out = Double4{row[j], j + 1 < N ? row[j + 1] : 0.0, j + 2 < N ? row[j + 2] : 0.0,
                j + 3 < N ? row[j + 3] : 0.0};
}

template <size_t N>
void AddCorrelatedLanes(const double* jc, size_t samples, double rho, double* half) {
  constexpr size_t W = (N + 3) / 4;
  // The sums stay in registers: every loop over them unrolled, none of their lanes written
  // one by one.
  Double4 filtered[W] = {}, acc[N][W] = {};
#pragma GCC unroll 8
  for (size_t i = 0; i < N; ++i)
#pragma GCC unroll 2
    for (size_t w = 0; w < W; ++w) RowLanes<N>(half + i * N, w, acc[i][w]);
  for (size_t t = 0; t < samples; ++t) {
    const double* row = jc + t * N;
    Double4 lanes[W] = {}, k[W];
#pragma GCC unroll 2
    for (size_t w = 0; w < W; ++w) RowLanes<N>(row, w, lanes[w]);
#pragma GCC unroll 2
    for (size_t w = 0; w < W; ++w) {
      filtered[w] = lanes[w] + rho * filtered[w];
      k[w] = filtered[w] - 0.5 * lanes[w];
    }
#pragma GCC unroll 8
    for (size_t i = 0; i < N; ++i)
#pragma GCC unroll 2
      for (size_t w = 0; w < W; ++w) acc[i][w] += row[i] * k[w];
  }
  for (size_t i = 0; i < N; ++i)
    for (size_t j = 0; j < N; ++j) half[i * N + j] = acc[i][j / 4][j % 4];
}

// The correlated part of one curve, in lanes for the usual parameter counts.
DELVORIN_LANE_CLONES
void AddCorrelatedCurve(const double* jc, size_t samples, size_t n, double rho, double* half,
                        double* filtered, double* k) {
  switch (n) {
    case 1:
      return AddCorrelatedLanes<1>(jc, samples, rho, half);
    case 2:
      return AddCorrelatedLanes<2>(jc, samples, rho, half);
    case 3:
      return AddCorrelatedLanes<3>(jc, samples, rho, half);
    case 4:
      return AddCorrelatedLanes<4>(jc, samples, rho, half);
    case 5:
      return AddCorrelatedLanes<5>(jc, samples, rho, half);
    case 6:
      return AddCorrelatedLanes<6>(jc, samples, rho, half);
    case 7:
      return AddCorrelatedLanes<7>(jc, samples, rho, half);
    case 8:
      return AddCorrelatedLanes<8>(jc, samples, rho, half);
    default:
      return AddCorrelatedRows<0>(jc, samples, n, rho, half, filtered, k);
  }
}

void AddCorrelated(std::span<const std::vector<double>> jacobian, size_t n, double rho,
                   double weight, std::vector<double>& m) {
  std::vector<double> half(n * n, 0), filtered(n), k(n);
  for (const std::vector<double>& jc : jacobian)
    AddCorrelatedCurve(jc.data(), n > 0 ? jc.size() / n : 0, n, rho, half.data(), filtered.data(),
                       k.data());
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) m[i * n + j] += weight * (half[i * n + j] + half[j * n + i]);
}

// The short-range part from the autocovariances at lags 1 and 2 (the levels' share taken
// off): rho and the variance a of the correlated part, into `model` unscaled.
void EstimateShortRange(const GroupTerms& terms, double level, double shortVariance,
                        ResidualModel& model) {
  const double g1 = terms.Lag[1] - level;
  const double g2 = terms.Lag[2] - level;
  model.Rho = 0;
  model.Correlated = 0;
  if (!(g1 > 0) || !(shortVariance > 0)) return;
  model.Rho = std::clamp(g2 > 0 ? g2 / g1 : 0.0, 0.0, 0.98);
  // With no measurable lag-2 covariance, the lag-1 covariance is taken as an MA-like
  // neighbour correlation: rho from lag 1 alone with the part a that gives it.
  if (model.Rho == 0) model.Rho = std::min(g1 / shortVariance, 0.98);
  model.Correlated = std::min(g1 / std::max(model.Rho, 1e-12), shortVariance);
}

// The levels' mean share of a sample's variance, weighted by the parts' samples.
double MeanLevel(const GroupFitData& fit, const double (&levels)[3]) {
  double sum = 0, count = 0;
  for (size_t c = 0; c < fit.Residuals.size(); ++c) {
    const double size = static_cast<double>(fit.Residuals[c].size());
    const double first = std::min(static_cast<double>(fit.Split[c]), size);
    sum += first * levels[0] + (size - first) * levels[1];
    count += size;
  }
  return count > 0 ? sum / count : 0;
}

}  // namespace

ResidualModel EstimateResidualModel(const GroupFitData& fit) {
  return EstimateResidualModel(fit, GatherGroupTerms(fit));
}

ResidualModel EstimateResidualModel(const GroupFitData& fit, const GroupTerms& terms) {
  ResidualModel model;
  size_t length = 0;
  for (const std::vector<double>& r : fit.Residuals) length = std::max(length, r.size());
  const double total = terms.Lag[0];
  if (!(total > 0) || length < 8 || fit.Split.size() != fit.Residuals.size()) return model;
  std::vector<double> hinv = terms.Gram;
  if (!Invert(hinv, fit.Params)) return model;
  // The levels and the short-range part each need the other. The first guess of the
  // levels' share is the autocovariance at long lags (a quarter to a half of the curve),
  // where the short-range part has died out: started from none, an offset over the whole
  // curve would pass for short-range correlation with rho near 1 and never be seen.
  double levels[3] = {0, 0, 0};
  const int lags = static_cast<int>(length / 2 - length / 4 + 1);
  double level = SumOfAutocovariances(fit.Residuals, length / 4, length / 2);
  level = std::clamp(lags > 0 ? level / lags : 0.0, 0.0, 0.95 * total);
  // What the rounds below read of the derivatives does not change from round to round.
  const LevelParts parts = MakeLevelParts(terms, hinv);
  const std::vector<std::vector<double>> solvedSlopes = SolveStartSlopes(terms, hinv);
  // The errors in the injection times are smooth over many samples: at short lags they
  // pass for levels, and are taken off the short-range part with them.
  double start = 0, startShare = 0;
  for (int round = 0; round < 2; ++round) {
    const double shortVariance = std::max(total - level - startShare, 0.05 * total);
    EstimateShortRange(terms, level + startShare, shortVariance, model);
    const double correlated = model.Correlated / shortVariance;
    EstimateLevels(parts, shortVariance, correlated, model.Rho, levels);
    for (double& v : levels) v = std::clamp(v, -total, total);
    level = std::min(MeanLevel(fit, levels), 0.95 * total);
    start = EstimateStartVariance(terms, solvedSlopes, fit.StartSlope, shortVariance, correlated,
                                  model.Rho, levels);
    startShare = std::min(StartShare(fit, start), 0.95 * total - level);
  }
  model.Correlated = std::max(std::min(model.Correlated, total - level - startShare), 0.0) / total;
  for (int i = 0; i < 3; ++i) model.Levels[i] = levels[i] / total;
  model.Start = start / total;
  model.White = std::max(0.0, 1 - (level + startShare) / total - model.Correlated);
  model.Shared = EstimateSharedNoise(fit.Residuals, model);
  return model;
}

std::vector<double> GramMatrix(std::span<const std::vector<double>> jacobian, size_t n) {
  return GroupGram(jacobian, n);
}

std::vector<double> WhiteCovariance(double variance, std::span<const std::vector<double>> jacobian,
                                    size_t n) {
  return WhiteCovarianceOfGram(variance, GroupGram(jacobian, n), n);
}

std::vector<double> WhiteCovarianceOfGram(double variance, std::vector<double> gram, size_t n) {
  if (gram.size() != n * n || !Invert(gram, n)) return {};
  for (double& v : gram) v *= variance;
  return gram;
}

namespace {

// The parts of J' S J that a model and the same model without levels and start errors have
// in common (the white and short-range noise, and that of the noise curves share), with
// H^-1; false when J'J is singular.
bool CommonMeat(const ResidualModel& model, const GroupFitData& fit, const GroupTerms& terms,
                std::vector<double>& hinv, std::vector<double>& meat) {
  const size_t n = fit.Params;
  hinv = terms.Gram;
  meat.assign(n * n, 0);
  for (size_t i = 0; i < n * n; ++i) meat[i] = model.White * hinv[i];
  if (!Invert(hinv, n)) return false;
  if (model.Correlated > 0) AddCorrelated(fit.Jacobian, n, model.Rho, model.Correlated, meat);
  AddSharedNoise(model, fit.Jacobian, n, meat);
  return true;
}

// variance H^-1 meat H^-1, the rest of the meat added first.
std::vector<double> Sandwich(const ResidualModel& model, double variance, const GroupTerms& terms,
                             const std::vector<double>& hinv, std::vector<double> meat) {
  const size_t n = terms.Params;
  AddLevels(model, terms, meat);
  AddStartErrors(model, terms, meat);
  std::vector<double> half(n * n, 0), cov(n * n, 0);
  for (size_t i = 0; i < n; ++i)
    for (size_t k = 0; k < n; ++k)
      for (size_t j = 0; j < n; ++j) half[i * n + j] += hinv[i * n + k] * meat[k * n + j];
  for (size_t i = 0; i < n; ++i)
    for (size_t k = 0; k < n; ++k)
      for (size_t j = 0; j < n; ++j) cov[i * n + j] += half[i * n + k] * hinv[k * n + j];
  for (double& v : cov) v *= variance;
  return cov;
}

}  // namespace

std::vector<double> SandwichCovariance(const ResidualModel& model, double variance,
                                       const GroupFitData& fit) {
  const GroupTerms terms = GatherGroupTerms(fit);
  std::vector<double> hinv, meat;
  if (!CommonMeat(model, fit, terms, hinv, meat)) return {};
  return Sandwich(model, variance, terms, hinv, std::move(meat));
}

SandwichPair SandwichCovariances(const ResidualModel& model, double variance,
                                 const GroupFitData& fit) {
  return SandwichCovariances(model, variance, fit, GatherGroupTerms(fit));
}

SandwichPair SandwichCovariances(const ResidualModel& model, double variance,
                                 const GroupFitData& fit, const GroupTerms& terms) {
  std::vector<double> hinv, meat;
  if (!CommonMeat(model, fit, terms, hinv, meat)) return {};
  ResidualModel pointwise = model;
  std::fill(std::begin(pointwise.Levels), std::end(pointwise.Levels), 0.0);
  pointwise.Start = 0;
  SandwichPair pair;
  pair.Pointwise = Sandwich(pointwise, variance, terms, hinv, meat);
  pair.Honest = Sandwich(model, variance, terms, hinv, std::move(meat));
  return pair;
}

}  // namespace delvorin
