#include "fit/shared_noise.h"

#include <algorithm>
#include <cmath>

#include "fit/error_model.h"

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

// For the first m rows of a curve's derivatives, W J(t) + C sum_s rho^|t - s| J(s) on the
// columns `active` (m x active, row-major): what each sample's neighbours on the other curve
// weigh under the within-curve covariance. Two exponential filters, forward and backward,
// give the neighbour sums.
std::vector<double> Neighbours(const std::vector<double>& jc, size_t n, size_t m,
                               const std::vector<size_t>& active, const ResidualModel& model) {
  const size_t k = active.size();
  std::vector<double> forward(m * k), backward(m * k), out(m * k);
  for (size_t t = 0; t < m; ++t)
    for (size_t a = 0; a < k; ++a)
      forward[t * k + a] =
          jc[t * n + active[a]] + (t > 0 ? model.Rho * forward[(t - 1) * k + a] : 0);
  for (size_t t = m; t-- > 0;)
    for (size_t a = 0; a < k; ++a)
      backward[t * k + a] =
          jc[t * n + active[a]] + (t + 1 < m ? model.Rho * backward[(t + 1) * k + a] : 0);
  for (size_t t = 0; t < m; ++t)
    for (size_t a = 0; a < k; ++a) {
      const double own = jc[t * n + active[a]];
      out[t * k + a] =
          model.White * own + model.Correlated * (forward[t * k + a] + backward[t * k + a] - own);
    }
  return out;
}

}  // namespace

std::vector<double> EstimateSharedNoise(std::span<const std::vector<double>> residuals,
                                        const ResidualModel& within) {
  const size_t g = residuals.size();
  std::vector<double> shares(g * g, 0);
  for (size_t c = 0; c < g; ++c) shares[c * g + c] = 1;
  bool any = false;
  for (size_t c = 0; c < g; ++c)
    for (size_t d = c + 1; d < g; ++d) {
      const size_t m = std::min(residuals[c].size(), residuals[d].size());
      if (m < 8) continue;
      double cd = 0, cc = 0, dd = 0;
      for (size_t i = 0; i < m; ++i) {
        cd += residuals[c][i] * residuals[d][i];
        cc += residuals[c][i] * residuals[c][i];
        dd += residuals[d][i] * residuals[d][i];
      }
      if (!(cc > 0 && dd > 0)) continue;
      const double correlation = cd / std::sqrt(cc * dd);
      if (!(correlation > kChanceLimit * std::sqrt(ChanceVariance(within, m)))) continue;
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
      const std::vector<double> near = Neighbours(jacobian[d], n, m, active[d], model);
      const size_t k = active[d].size();
      for (const size_t i : active[c])
        for (size_t b = 0; b < k; ++b) {
          const size_t j = active[d][b];
          double x = 0;
          for (size_t t = 0; t < m; ++t) x += jacobian[c][t * n + i] * near[t * k + b];
          meat[i * n + j] += share * x;
          meat[j * n + i] += share * x;
        }
    }
}

}  // namespace delvorin
