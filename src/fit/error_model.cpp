#include "fit/error_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "fit/curve_levels.h"
#include "fit/exp_kernel.h"
#include "fit/gauss_jordan.h"
#include "fit/group_terms.h"
#include "fit/lag_products.h"
#include "fit/lane_clones.h"
#include "fit/shared_noise.h"
#include "fit/start_errors.h"

namespace delvorin {
namespace {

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
