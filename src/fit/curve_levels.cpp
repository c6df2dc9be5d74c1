#include "fit/curve_levels.h"

#include <algorithm>
#include <cmath>

#include "fit/gauss_jordan.h"

namespace delvorin {
namespace {

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

// sum over t, t' in a part of m samples of rho^|t - t'|, less the m of lag 0.
double NeighbourSum(double m, double rho) {
  if (rho <= 0 || m < 2) return 0;
  // 2 sum_{k=1}^{m-1} (m - k) rho^k in closed form.
  const double q = 1 - rho;
  return 2 * rho * (m * q - (1 - std::pow(rho, m))) / (q * q);
}

// The three unknowns: Levels[0] (association), [1] (dissociation), [2] (their covariance),
// with the statistics (p, q) that fit them: the pooled products of the parts' sums.
constexpr size_t kPairs[3][2] = {{0, 0}, {1, 1}, {0, 1}};

// How many standard errors a level's variance must stand above what the short-range noise
// alone would leave in the parts' sums by chance. Without it, white noise would lend the
// sds of every fit a chance share of spurious levels.
constexpr double kChanceLimit = 2;

// The moment equations a Levels = rhs over the unknowns present, with, per row, the
// variance that rhs would have by chance under short-range noise alone.
struct LevelSystem {
  std::vector<size_t> Unknowns;
  std::vector<double> A, Rhs, Chance;
};

LevelSystem BuildSystem(const LevelParts& parts, double shortVariance, double correlated,
                        double rho) {
  const size_t g = parts.Count.size() / 2;
  const auto gamma = [&](size_t i, size_t k) { return parts.Gamma[i * 2 * g + k]; };
  const std::vector<double>& y = parts.Residual;
  const bool correlates = rho > 0 && rho < 1;
  const double kappa = 1 + (correlates ? 2 * correlated * rho / (1 - rho) : 0);
  bool present[2] = {false, false};
  for (size_t i = 0; i < 2 * g; ++i) present[i % 2] = present[i % 2] || parts.Count[i] > 0;
  LevelSystem sys;
  for (size_t u = 0; u < 3; ++u)
    if (present[kPairs[u][0]] && present[kPairs[u][1]]) sys.Unknowns.push_back(u);
  const size_t k = sys.Unknowns.size();
  sys.A.assign(k * k, 0);
  sys.Rhs.assign(k, 0);
  sys.Chance.assign(k, 0);
  for (size_t row = 0; row < k; ++row) {
    const size_t p = kPairs[sys.Unknowns[row]][0], q = kPairs[sys.Unknowns[row]][1];
    for (size_t c = 0; c < g; ++c) {
      const size_t i = 2 * c + p, j = 2 * c + q;
      if (parts.Count[i] == 0 || parts.Count[j] == 0) continue;
      // What the short-range noise puts into the product of the two sums.
      const double own = p == q ? parts.Count[i] + correlated * NeighbourSum(parts.Count[i], rho)
                         : correlates ? correlated * rho / ((1 - rho) * (1 - rho))
                                      : 0;
      const double chance = shortVariance * (own - kappa * Dot(parts.Sum[i], parts.Solved[j]));
      sys.Rhs[row] += y[i] * y[j] - chance;
      sys.Chance[row] += 2 * chance * chance;
      for (size_t d = 0; d < g; ++d)
        for (size_t col = 0; col < k; ++col) {
          const size_t s = kPairs[sys.Unknowns[col]][0], t = kPairs[sys.Unknowns[col]][1];
          double term = gamma(2 * d + s, i) * gamma(2 * d + t, j);
          if (s != t) term += gamma(2 * d + t, i) * gamma(2 * d + s, j);
          sys.A[row * k + col] += term;
        }
    }
  }
  return sys;
}

}  // namespace

void EstimateLevels(const GroupFitData& fit, const std::vector<double>& hinv, double shortVariance,
                    double correlated, double rho, double (&levels)[3]) {
  levels[0] = levels[1] = levels[2] = 0;
  const size_t g = fit.Jacobian.size(), n = fit.Params;
  if (g == 0 || n == 0 || fit.Split.size() != g || hinv.size() != n * n) return;
  EstimateLevels(MakeLevelParts(GatherGroupTerms(fit), hinv), shortVariance, correlated, rho,
                 levels);
}

void EstimateLevels(const LevelParts& parts, double shortVariance, double correlated, double rho,
                    double (&levels)[3]) {
  levels[0] = levels[1] = levels[2] = 0;
  if (parts.Count.empty()) return;
  LevelSystem sys = BuildSystem(parts, shortVariance, correlated, rho);
  const size_t k = sys.Unknowns.size();
  std::vector<double> diagonal(k);
  for (size_t u = 0; u < k; ++u) diagonal[u] = sys.A[u * k + u];
  GaussJordanWorkspace work;
  if (k == 0 || GaussJordanSolve(sys.A.data(), static_cast<int>(k), sys.Rhs.data(), work) != 0)
    return;
  for (size_t u = 0; u < k; ++u) {
    const size_t which = sys.Unknowns[u];
    if (!std::isfinite(sys.Rhs[u])) continue;
    const bool variance = kPairs[which][0] == kPairs[which][1];
    if (variance &&
        !(diagonal[u] > 0 && sys.Rhs[u] > kChanceLimit * std::sqrt(sys.Chance[u]) / diagonal[u]))
      continue;
    levels[which] = sys.Rhs[u];
  }
  const double bound = std::sqrt(levels[0] * levels[1]);
  levels[2] = std::clamp(levels[2], -bound, bound);
}

void AddLevels(const ResidualModel& model, const GroupFitData& fit, std::vector<double>& meat) {
  const size_t g = fit.Jacobian.size(), n = fit.Params;
  if (fit.Split.size() != g || n == 0) return;
  if (model.Levels[0] == 0 && model.Levels[1] == 0) return;
  AddLevels(model, GatherGroupTerms(fit), meat);
}

void AddLevels(const ResidualModel& model, const GroupTerms& terms, std::vector<double>& meat) {
  const size_t g = terms.Curves.size(), n = terms.Params;
  if (n == 0) return;
  const double* theta = model.Levels;
  if (theta[0] == 0 && theta[1] == 0) return;
  const bool shared = model.Shared.size() == g * g;
  for (size_t c = 0; c < g; ++c)
    for (size_t d = 0; d < g; ++d) {
      const double share = c == d ? 1 : shared ? model.Shared[c * g + d] : 0;
      if (share == 0) continue;
      for (size_t p = 0; p < 2; ++p)
        for (size_t q = 0; q < 2; ++q) {
          const double w = share * theta[p == q ? p : 2];
          if (w == 0) continue;
          const std::vector<double>& u = terms.Curves[c].PartRows[p];
          const std::vector<double>& v = terms.Curves[d].PartRows[q];
          for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) meat[i * n + j] += w * u[i] * v[j];
        }
    }
}

LevelParts MakeLevelParts(const GroupTerms& terms, const std::vector<double>& hinv) {
  const size_t n = terms.Params, g = terms.Curves.size();
  LevelParts parts;
  if (g == 0 || n == 0 || hinv.size() != n * n) return parts;
  parts.Count.assign(2 * g, 0);
  parts.Residual.assign(2 * g, 0);
  parts.Sum.assign(2 * g, std::vector<double>(n, 0));
  parts.Solved.assign(2 * g, std::vector<double>(n, 0));
  for (size_t c = 0; c < g; ++c)
    for (size_t p = 0; p < 2; ++p) {
      parts.Count[2 * c + p] = terms.Curves[c].PartCount[p];
      parts.Residual[2 * c + p] = terms.Curves[c].PartResidual[p];
      parts.Sum[2 * c + p] = terms.Curves[c].PartRows[p];
    }
  for (size_t i = 0; i < 2 * g; ++i)
    for (size_t a = 0; a < n; ++a)
      for (size_t b = 0; b < n; ++b) parts.Solved[i][a] += hinv[a * n + b] * parts.Sum[i][b];
  // The residual of a part's level after the fit: (I - P) z; gamma(i, k) = z_i' (I - P) z_k.
  parts.Gamma.assign(4 * g * g, 0);
  for (size_t i = 0; i < 2 * g; ++i)
    for (size_t k = 0; k < 2 * g; ++k)
      parts.Gamma[i * 2 * g + k] =
          (i == k ? parts.Count[i] : 0) - Dot(parts.Sum[i], parts.Solved[k]);
  return parts;
}

}  // namespace delvorin
