#include "fit/start_errors.h"

#include <cmath>

namespace delvorin {
namespace {

// How many standard errors tau^2 must stand above what the short-range noise alone would
// leave in the projections by chance, as for the levels.
constexpr double kChanceLimit = 2;

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

// Per curve: J_c' d_c, H^-1 J_c' d_c, the sums of the derivatives' rows over each part and
// of d_c over each part, d_c' d_c, d_c' r_c and the correlated neighbours' share of d_c' R d_c.
struct CurveTerms {
  std::vector<double> Score, Solved, PartRows[2];
  double PartSlope[2] = {0, 0};
  double Norm = 0, Projection = 0, Neighbours = 0;
};

CurveTerms Collect(const GroupFitData& fit, const std::vector<double>& hinv, size_t c, double rho) {
  const size_t n = fit.Params;
  const std::vector<double>& d = fit.StartSlope[c];
  const std::vector<double>& jc = fit.Jacobian[c];
  CurveTerms terms;
  terms.Score.assign(n, 0);
  terms.Solved.assign(n, 0);
  terms.PartRows[0].assign(n, 0);
  terms.PartRows[1].assign(n, 0);
  double filtered = 0;
  for (size_t t = 0; t < d.size(); ++t) {
    const size_t p = t >= fit.Split[c] ? 1 : 0;
    terms.PartSlope[p] += d[t];
    terms.Norm += d[t] * d[t];
    terms.Projection += d[t] * fit.Residuals[c][t];
    // sum over s < t of rho^(t - s) d_s, run forward.
    terms.Neighbours += 2 * d[t] * filtered;
    filtered = rho * (filtered + d[t]);
    for (size_t j = 0; j < n; ++j) {
      terms.Score[j] += jc[t * n + j] * d[t];
      terms.PartRows[p][j] += jc[t * n + j];
    }
  }
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b) terms.Solved[a] += hinv[a * n + b] * terms.Score[b];
  return terms;
}

// The slopes match the derivatives curve by curve (and, with `residuals`, the residuals).
bool Usable(const GroupFitData& fit, bool residuals) {
  const size_t g = fit.Jacobian.size();
  if (fit.StartSlope.size() != g || fit.Split.size() != g || fit.Params == 0) return false;
  if (residuals && fit.Residuals.size() != g) return false;
  for (size_t c = 0; c < g; ++c)
    if (fit.Jacobian[c].size() != fit.StartSlope[c].size() * fit.Params ||
        (residuals && fit.Residuals[c].size() != fit.StartSlope[c].size()))
      return false;
  return true;
}

// The levels' share of E[y_c^2]: the levels of every curve e reach y_c through
// d_c' (I - P) z_e,p, z_e,p the indicator of part p of curve e.
double LevelShare(const std::vector<CurveTerms>& terms, size_t c, const double (&levels)[3]) {
  double share = 0;
  for (size_t e = 0; e < terms.size(); ++e) {
    double g[2];
    for (size_t p = 0; p < 2; ++p)
      g[p] = (c == e ? terms[c].PartSlope[p] : 0) - Dot(terms[c].Solved, terms[e].PartRows[p]);
    share += levels[0] * g[0] * g[0] + levels[1] * g[1] * g[1] + 2 * levels[2] * g[0] * g[1];
  }
  return share;
}

}  // namespace

double EstimateStartVariance(const GroupFitData& fit, const std::vector<double>& hinv,
                             double shortVariance, double correlated, double rho,
                             const double (&levels)[3]) {
  if (!Usable(fit, true) || hinv.size() != fit.Params * fit.Params) return 0;
  const size_t g = fit.Residuals.size();
  std::vector<CurveTerms> terms;
  for (size_t c = 0; c < g; ++c) terms.push_back(Collect(fit, hinv, c, rho));
  const bool correlates = rho > 0 && rho < 1;
  const double kappa = 1 + (correlates ? 2 * correlated * rho / (1 - rho) : 0);
  double weight = 0, rhs = 0, chanceVariance = 0;
  for (size_t c = 0; c < g; ++c) {
    const CurveTerms& tc = terms[c];
    for (size_t e = 0; e < g; ++e) {
      const double gamma = (c == e ? tc.Norm : 0) - Dot(tc.Solved, terms[e].Score);
      weight += gamma * gamma;
    }
    const double own = tc.Norm + (correlates ? correlated * tc.Neighbours : 0);
    const double chance = shortVariance * (own - kappa * Dot(tc.Solved, tc.Score));
    rhs += tc.Projection * tc.Projection - chance - LevelShare(terms, c, levels);
    chanceVariance += 2 * chance * chance;
  }
  if (!(weight > 0)) return 0;
  const double start = rhs / weight;
  return start > kChanceLimit * std::sqrt(chanceVariance) / weight ? start : 0;
}

void AddStartErrors(const ResidualModel& model, const GroupFitData& fit,
                    std::vector<double>& meat) {
  if (!(model.Start > 0) || !Usable(fit, false)) return;
  const size_t n = fit.Params;
  for (size_t c = 0; c < fit.Jacobian.size(); ++c) {
    std::vector<double> score(n, 0);
    const std::vector<double>& d = fit.StartSlope[c];
    for (size_t t = 0; t < d.size(); ++t)
      for (size_t j = 0; j < n; ++j) score[j] += fit.Jacobian[c][t * n + j] * d[t];
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) meat[i * n + j] += model.Start * score[i] * score[j];
  }
}

double StartShare(const GroupFitData& fit, double start) {
  if (!(start > 0) || !Usable(fit, false)) return 0;
  double sum = 0, count = 0;
  for (const std::vector<double>& d : fit.StartSlope) {
    for (double v : d) sum += v * v;
    count += static_cast<double>(d.size());
  }
  return count > 0 ? start * sum / count : 0;
}

}  // namespace delvorin
