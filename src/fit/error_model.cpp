#include "fit/error_model.h"

#include <algorithm>
#include <cmath>

#include "fit/gauss_jordan.h"

namespace delvorin {
namespace {

// The autocovariance of the residuals at `lag`, pooled over the curves.
double PooledAutocovariance(std::span<const std::vector<double>> residuals, size_t lag) {
  double sum = 0;
  double count = 0;
  for (const std::vector<double>& r : residuals) {
    for (size_t t = 0; t + lag < r.size(); ++t) sum += r[t] * r[t + lag];
    if (r.size() > lag) count += static_cast<double>(r.size() - lag);
  }
  return count > 0 ? sum / count : 0;
}

// sum over the samples of a ⊗ b, the rows of one curve's derivatives, added to m (n x n).
void AddOuter(const double* a, const double* b, size_t n, double weight, std::vector<double>& m) {
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) m[i * n + j] += weight * a[i] * b[j];
}

std::vector<double> Gram(std::span<const std::vector<double>> jacobian, size_t n) {
  std::vector<double> h(n * n, 0);
  for (const std::vector<double>& jc : jacobian)
    for (size_t i = 0; i * n < jc.size(); ++i) AddOuter(&jc[i * n], &jc[i * n], n, 1, h);
  return h;
}

bool Invert(std::vector<double>& m, size_t n) {
  std::vector<double> rhs(n, 0);
  GaussJordanWorkspace work;
  if (GaussJordanSolve(m.data(), static_cast<int>(n), rhs.data(), work) != 0) return false;
  return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

// J' R J for one curve, R the correlation rho^|t - s|: two exponential filters over the
// samples, one running forward and one backward, give each row's weighted neighbours.
void AddCorrelated(const std::vector<double>& jc, size_t n, double rho, double weight,
                   std::vector<double>& m) {
  const size_t samples = jc.size() / n;
  std::vector<double> forward(jc.size(), 0), backward(jc.size(), 0);
  for (size_t t = 0; t < samples; ++t)
    for (size_t j = 0; j < n; ++j)
      forward[t * n + j] = jc[t * n + j] + (t > 0 ? rho * forward[(t - 1) * n + j] : 0);
  for (size_t t = samples; t-- > 0;)
    for (size_t j = 0; j < n; ++j)
      backward[t * n + j] = jc[t * n + j] + (t + 1 < samples ? rho * backward[(t + 1) * n + j] : 0);
  for (size_t t = 0; t < samples; ++t) {
    // forward + backward counts the sample itself twice.
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j)
        m[i * n + j] +=
            weight * jc[t * n + i] * (forward[t * n + j] + backward[t * n + j] - jc[t * n + j]);
  }
}

}  // namespace

ResidualModel EstimateResidualModel(std::span<const std::vector<double>> residuals) {
  ResidualModel model;
  size_t length = 0;
  for (const std::vector<double>& r : residuals) length = std::max(length, r.size());
  const double total = PooledAutocovariance(residuals, 0);
  if (!(total > 0) || length < 8) return model;
  double offset = 0;
  int lags = 0;
  for (size_t lag = length / 4; lag <= length / 2; ++lag, ++lags)
    offset += PooledAutocovariance(residuals, lag);
  offset = std::clamp(lags > 0 ? offset / lags : 0.0, 0.0, total);
  const double g1 = PooledAutocovariance(residuals, 1) - offset;
  const double g2 = PooledAutocovariance(residuals, 2) - offset;
  double rho = 0;
  double correlated = 0;
  if (g1 > 0) {
    rho = std::clamp(g2 > 0 ? g2 / g1 : 0.0, 0.0, 0.98);
    // With no measurable lag-2 covariance, the lag-1 covariance is taken as an MA-like
    // neighbour correlation: rho from lag 1 alone with the part a that gives it.
    if (rho == 0) rho = std::min(g1 / (total - offset), 0.98);
    correlated = std::min(g1 / std::max(rho, 1e-12), total - offset);
  }
  model.Offset = offset / total;
  model.Correlated = correlated / total;
  model.Rho = rho;
  model.White = std::max(0.0, 1 - model.Offset - model.Correlated);
  return model;
}

std::vector<double> WhiteCovariance(double variance, std::span<const std::vector<double>> jacobian,
                                    size_t n) {
  std::vector<double> h = Gram(jacobian, n);
  if (!Invert(h, n)) return {};
  for (double& v : h) v *= variance;
  return h;
}

std::vector<double> SandwichCovariance(const ResidualModel& model, double variance,
                                       std::span<const std::vector<double>> jacobian, size_t n) {
  std::vector<double> hinv = Gram(jacobian, n);
  std::vector<double> meat(n * n, 0);
  for (size_t i = 0; i < n * n; ++i) meat[i] = model.White * hinv[i];
  if (!Invert(hinv, n)) return {};
  std::vector<double> sum(n);
  for (const std::vector<double>& jc : jacobian) {
    if (model.Correlated > 0) AddCorrelated(jc, n, model.Rho, model.Correlated, meat);
    std::fill(sum.begin(), sum.end(), 0.0);
    for (size_t t = 0; t * n < jc.size(); ++t)
      for (size_t j = 0; j < n; ++j) sum[j] += jc[t * n + j];
    AddOuter(sum.data(), sum.data(), n, model.Offset, meat);
  }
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

}  // namespace delvorin
