#include "fit/shared_noise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "fit/error_model.h"
#include "fit/exp_kernel.h"
#include "fit/lane_clones.h"

namespace delvorin {
namespace {

// How many standard errors a correlation must stand above 0 to count as shared noise. With
// tens of pairs in a group, 3 keeps a chance correlation of independent curves out nearly
// always, while the half share of a common blank stands many standard errors clear.
constexpr double kChanceLimit = 3;

// The variance of the correlation at equal times of two independent series of m samples
// whose own correlation at lag k is R(k): (1/m) sum over |k| < m of (1 - |k|/m) R(k)^2.
// Correlated series give the chance correlation many fewer independent samples than m.
double ChanceVariance(const ResidualModel& within, size_t m) {
  // The levels stand in as one offset over the whole curve.
  const double level = std::max(0.5 * (within.Levels[0] + within.Levels[1]), 0.0);
  double sum = 1;
  double power = 1;
  for (size_t k = 1; k < m; ++k) {
    power *= within.Rho;
    const double r = within.Correlated * power + level;
    sum += 2 * (1 - static_cast<double>(k) / static_cast<double>(m)) * r * r;
  }
  return sum / static_cast<double>(m);
}

// The columns (parameters) on which a curve's derivatives are not all zero: a curve moves
// only with the few parameters it shares and its own.
std::vector<size_t> ActiveColumns(const std::vector<double>& jc, size_t n) {
  std::vector<size_t> active;
  for (size_t j = 0; j < n; ++j)
    for (size_t t = j; t < jc.size(); t += n)
      if (jc[t] != 0) {
        active.push_back(j);
        break;
      }
  return active;
}

// sum over t, s < m of J_c(t) S(t, s) J_d(s)' on the columns active on each curve (ka x kb,
// row-major), S the within-curve covariance W [t = s] + C rho^|t - s|. With forward filters
// F(t) = sum over s <= t of rho^(t - s) J(s), the pairs s > t are those of J_c F_d' and the
// pairs s < t those of F_c J_d', so one pass forward gives
//   (W - C) sum J_c J_d' + C sum (J_c F_d' + F_c J_d').
std::vector<double> PairCovariance(const std::vector<double>& jc, const std::vector<size_t>& ac,
                                   const std::vector<double>& jd, const std::vector<size_t>& ad,
                                   size_t n, size_t m, const ResidualModel& model) {
  const size_t ka = ac.size(), kb = ad.size();
  std::vector<double> x(ka * kb, 0), fc(ka, 0), fd(kb, 0), u(kb), a(ka), v(ka);
  const double rho = model.Rho, own = model.White - model.Correlated, c = model.Correlated;
  for (size_t t = 0; t < m; ++t) {
    for (size_t i = 0; i < ka; ++i) {
      a[i] = jc[t * n + ac[i]];
      fc[i] = a[i] + rho * fc[i];
      v[i] = c * fc[i];
    }
    for (size_t j = 0; j < kb; ++j) {
      const double b = jd[t * n + ad[j]];
      fd[j] = b + rho * fd[j];
      u[j] = own * b + c * fd[j];
    }
    for (size_t i = 0; i < ka; ++i)
      for (size_t j = 0; j < kb; ++j) x[i * kb + j] += a[i] * u[j] + v[i] * jd[t * n + ad[j]];
  }
  return x;
}

// The chance variance of ChanceVariance for each length met, worked out once.
struct ChanceCache {
  const ResidualModel& Within;
  std::vector<std::pair<size_t, double>> Known;
  double operator()(size_t m) {
    for (const auto& [length, variance] : Known)
      if (length == m) return variance;
    return Known.emplace_back(m, ChanceVariance(Within, m)).second;
  }
};

// sum over i < m of a_i b_i, four lanes of partial sums (sample i in lane i mod 4) folded
// at the end: the products of every pair of curves, in a quarter of the dependent additions.
DELVORIN_LANE_CLONES
double DotUpTo(const double* a, const double* b, size_t m) {
  Double4 lanes = {};
  size_t i = 0;
  for (; i + 4 <= m; i += 4) {
    Double4 x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    lanes += x * y;
  }
  double tail = 0;
  for (; i < m; ++i) tail += a[i] * b[i];
  return (((lanes[0] + lanes[1]) + lanes[2]) + lanes[3]) + tail;
}

// sum over i < m of r_i^2.
double SquaresUpTo(const std::vector<double>& r, size_t m) {
  return DotUpTo(r.data(), r.data(), m);
}

}  // namespace

std::vector<double> EstimateSharedNoise(std::span<const std::vector<double>> residuals,
                                        const ResidualModel& within) {
  const size_t g = residuals.size();
  std::vector<double> shares(g * g, 0);
  for (size_t c = 0; c < g; ++c) shares[c * g + c] = 1;
  bool any = false;
  // Each curve's sum of squares over its whole length, for the pairs of equal lengths.
  std::vector<double> squares(g);
  for (size_t c = 0; c < g; ++c) squares[c] = SquaresUpTo(residuals[c], residuals[c].size());
  ChanceCache chance{within, {}};
  for (size_t c = 0; c < g; ++c)
    for (size_t d = c + 1; d < g; ++d) {
      const size_t m = std::min(residuals[c].size(), residuals[d].size());
      if (m < 8) continue;
      const double cd = DotUpTo(residuals[c].data(), residuals[d].data(), m);
      const double cc = m == residuals[c].size() ? squares[c] : SquaresUpTo(residuals[c], m);
      const double dd = m == residuals[d].size() ? squares[d] : SquaresUpTo(residuals[d], m);
      if (!(cc > 0 && dd > 0)) continue;
      const double correlation = cd / std::sqrt(cc * dd);
      if (!(correlation > kChanceLimit * std::sqrt(chance(m)))) continue;
      shares[c * g + d] = shares[d * g + c] = std::min(correlation, 1.0);
      any = true;
    }
  if (!any) shares.clear();
  return shares;
}

void AddSharedNoise(const ResidualModel& model, std::span<const std::vector<double>> jacobian,
                    size_t n, std::vector<double>& meat) {
  const size_t g = jacobian.size();
  if (model.Shared.size() != g * g || n == 0) return;
  std::vector<std::vector<size_t>> active(g);
  for (size_t c = 0; c < g; ++c) {
    active[c] = ActiveColumns(jacobian[c], n);
  }
  for (size_t c = 0; c < g; ++c)
    for (size_t d = c + 1; d < g; ++d) {
      const double share = model.Shared[c * g + d];
      if (share == 0 || active[c].empty() || active[d].empty()) continue;
      const size_t m = std::min(jacobian[c].size(), jacobian[d].size()) / n;
      const std::vector<double> x =
          PairCovariance(jacobian[c], active[c], jacobian[d], active[d], n, m, model);
      const size_t k = active[d].size();
      for (size_t a = 0; a < active[c].size(); ++a)
        for (size_t b = 0; b < k; ++b) {
          const size_t i = active[c][a], j = active[d][b];
          meat[i * n + j] += share * x[a * k + b];
          meat[j * n + i] += share * x[a * k + b];
        }
    }
}

}  // namespace delvorin
