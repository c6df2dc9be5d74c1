/*
 * Estimates and applies the variance of an error in each curve's start, seen through the slope
 * vectors StartSlope. EstimateStartVariance gathers the group terms and solves H^-1 J' d for each
 * curve with SolveStartSlopes. It then estimates tau^2 by moments from the squared slope
 * projections, less what short-range noise and levels alone would leave. It keeps the estimate
 * only if it stands clear of chance. AddStartErrors adds tau^2 s s' per curve to the meat matrix,
 * and StartShare gives the mean variance this adds per sample.
 */
#include "fit/start_errors.h"

#include <cmath>

namespace delvorin {
namespace {

// How many standard errors tau^2 must stand above what the short-range noise alone would
// leave in the projections by chance, as for the levels.
constexpr double kChanceLimit = 2;

// Reads a.size() entries, so b must be at least as long.
double Dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

// Per curve: H^-1 J_c' d_c, and the correlated neighbours' share of d_c' R d_c; the rest of
// its sums are those of the group's terms.
struct SlopeTerms {
  std::vector<double> Solved;
  double Neighbours = 0;
};

// Only Solved is filled here; the caller sets Neighbours.
SlopeTerms SolveSlope(const CurveTerms& curve, const std::vector<double>& hinv, size_t n) {
  SlopeTerms terms;
  terms.Solved.assign(n, 0);
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b) terms.Solved[a] += hinv[a * n + b] * curve.SlopeScore[b];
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
double LevelShare(const GroupTerms& group, const std::vector<SlopeTerms>& solved, size_t c,
                  const double (&levels)[3]) {
  double share = 0;
  for (size_t e = 0; e < group.Curves.size(); ++e) {
    double g[2];
    for (size_t p = 0; p < 2; ++p)
      g[p] = (c == e ? group.Curves[c].PartSlope[p] : 0) -
             Dot(solved[c].Solved, group.Curves[e].PartRows[p]);
    share += levels[0] * g[0] * g[0] + levels[1] * g[1] * g[1] + 2 * levels[2] * g[0] * g[1];
  }
  return share;
}

}  // namespace

double EstimateStartVariance(const GroupFitData& fit, const std::vector<double>& hinv,
                             double shortVariance, double correlated, double rho,
                             const double (&levels)[3]) {
  // Mismatched data or a wrongly sized hinv gives 0, the same as finding no start error.
  if (!Usable(fit, true) || hinv.size() != fit.Params * fit.Params) return 0;
  const GroupTerms group = GatherGroupTerms(fit);
  return EstimateStartVariance(group, SolveStartSlopes(group, hinv), fit.StartSlope, shortVariance,
                               correlated, rho, levels);
}

std::vector<std::vector<double>> SolveStartSlopes(const GroupTerms& group,
                                                  const std::vector<double>& hinv) {
  std::vector<std::vector<double>> solved;
  const size_t n = group.Params;
  // Returns empty on a mismatch. The size check in EstimateStartVariance then yields 0 unless the
  // group has no curves.
  if (!group.Slopes || hinv.size() != n * n) return solved;
  for (const CurveTerms& curve : group.Curves) solved.push_back(SolveSlope(curve, hinv, n).Solved);
  return solved;
}

double EstimateStartVariance(const GroupTerms& group,
                             std::span<const std::vector<double>> solvedSlopes,
                             std::span<const std::vector<double>> slopes, double shortVariance,
                             double correlated, double rho, const double (&levels)[3]) {
  const size_t g = group.Curves.size();
  if (!group.Slopes || !group.Residuals || solvedSlopes.size() != g || slopes.size() != g) return 0;
  // A rho outside (0, 1) is handled as no short-range correlation.
  const bool correlates = rho > 0 && rho < 1;
  std::vector<SlopeTerms> terms(g);
  // The neighbours count only where the short-range noise correlates.
  const std::vector<double> neighbours =
      correlates ? SlopeNeighboursOfCurves(slopes, rho) : std::vector<double>(g, 0.0);
  for (size_t c = 0; c < g; ++c) {
    terms[c].Solved = solvedSlopes[c];
    terms[c].Neighbours = neighbours[c];
  }
  // kappa = 1 + 2 C rho / (1 - rho). For example, C 0.5 and rho 0.5 give kappa 2.
  const double kappa = 1 + (correlates ? 2 * correlated * rho / (1 - rho) : 0);
  double weight = 0, rhs = 0, chanceVariance = 0;
  for (size_t c = 0; c < g; ++c) {
    const CurveTerms& tc = group.Curves[c];
    for (size_t e = 0; e < g; ++e) {
      // weight sums gamma^2 over every pair (c, e), which is the sensitivity of the summed squared
      // projections to tau^2. The estimate is therefore rhs / weight.
      const double gamma =
          (c == e ? tc.SlopeNorm : 0) - Dot(terms[c].Solved, group.Curves[e].SlopeScore);
      weight += gamma * gamma;
    }
    const double own = tc.SlopeNorm + (correlates ? correlated * terms[c].Neighbours : 0);
    // chance is the squared projection expected from short-range noise alone. 2 chance^2 is the
    // variance of a squared zero-mean normal value with that mean square.
    const double chance = shortVariance * (own - kappa * Dot(terms[c].Solved, tc.SlopeScore));
    rhs += tc.SlopeProjection * tc.SlopeProjection - chance - LevelShare(group, terms, c, levels);
    chanceVariance += 2 * chance * chance;
  }
  if (!(weight > 0)) return 0;
  const double start = rhs / weight;
  // For example, rhs 4, weight 2 and chanceVariance 1 give start 2 against a limit of 2 * 1 / 2 =
  // 1, so 2 is kept.
  return start > kChanceLimit * std::sqrt(chanceVariance) / weight ? start : 0;
}

void AddStartErrors(const ResidualModel& model, const GroupFitData& fit,
                    std::vector<double>& meat) {
  // Nothing is added unless a positive start variance was estimated.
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

void AddStartErrors(const ResidualModel& model, const GroupTerms& group,
                    std::vector<double>& meat) {
  // SlopeScore must hold Params entries per curve.
  if (!(model.Start > 0) || !group.Slopes) return;
  const size_t n = group.Params;
  for (const CurveTerms& curve : group.Curves) {
    const std::vector<double>& score = curve.SlopeScore;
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
  // Averages d^2 over every sample of every curve, so start times this mean is the variance per
  // sample. The result is 0 when there are no samples.
  return count > 0 ? start * sum / count : 0;
}

}  // namespace delvorin
