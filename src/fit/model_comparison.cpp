/*
 * Scores each fit from its sum of squares, point count and free parameters, F-tests the requested
 * nested pairs, and picks a model. CompareModels scores every fit first because ChooseModel reads
 * those scores and writes each DeltaAicc back into them. The edge and over-fit checks decide which
 * fits may be adopted, and the verdict lists the better-scoring fits that were not.
 */
#include "fit/model_comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fit/incomplete_beta.h"

namespace delvorin {

ModelScore ScoreModel(const ModelFitSummary& fit) {
  ModelScore s;
  const double n = fit.Points, k = fit.FreeParameters, rss = fit.ChiSquare;
  // n > k + 1 keeps the AICc correction's denominator n - k - 1 positive; any failed test returns
  // the default score with Valid false.
  if (!(rss > 0) || !std::isfinite(rss) || k < 0 || !(n > k + 1)) return s;
  s.Valid = true;
  s.ResidualSd = std::sqrt(rss / (n - k));
  if (fit.NoiseSd > 0) s.SdOverNoise = s.ResidualSd / fit.NoiseSd;
  const double fitTerm = n * std::log(rss / n);
  // Example: n 100, k 3, S 50 give fitTerm 100 ln 0.5 = -69.31, AICc -69.31 + 6 + 24/96 = -63.06
  // and BIC -69.31 + 3 ln 100 = -55.50.
  s.Aicc = fitTerm + 2 * k + 2 * k * (k + 1) / (n - k - 1);
  s.Bic = fitTerm + k * std::log(n);
  return s;
}

NestedTest TestNested(const std::vector<ModelFitSummary>& fits, const NestedPair& pair) {
  NestedTest t;
  t.Pair = pair;
  const int count = static_cast<int>(fits.size());
  if (pair.Simple < 0 || pair.Simple >= count || pair.Complex < 0 || pair.Complex >= count) {
    return t;
  }
  const ModelFitSummary& small = fits[static_cast<size_t>(pair.Simple)];
  const ModelFitSummary& large = fits[static_cast<size_t>(pair.Complex)];
  const int extra = large.FreeParameters - small.FreeParameters;
  const int left = large.Points - large.FreeParameters;
  // Any failed check returns the test with Valid false, F 0 and p 1.
  if (small.Points != large.Points || extra <= 0 || left <= 0) return t;
  if (!(large.ChiSquare > 0) || !(small.ChiSquare >= 0) || !std::isfinite(small.ChiSquare)) {
    return t;
  }
  t.Valid = true;
  // A larger model that fits worse than the one it contains failed to reach its minimum:
  // it gains nothing (F 0, p 1) rather than a negative F.
  const double gain = std::max(0.0, small.ChiSquare - large.ChiSquare);
  // Example: S_small 120, S_large 100, extra 2 and left 94 give F = 10 / (100 / 94), about 9.4.
  t.F = (gain / extra) / (large.ChiSquare / left);
  t.PValue = FDistributionTail(extra, left, t.F);
  return t;
}

double EdgeTime(double sampleInterval) {
  // Example: samples every 0.1 s give 1 s; samples every 2 s give 4 s.
  return std::max(kEdgeSeconds, kEdgeSamples * sampleInterval);
}

bool WithinEdges(const ModelFitSummary& fit) {
  // A rate of 0, a model of one component, is never within the edges.
  return fit.SecondRate > 0 && fit.SecondRate * fit.EdgeTime > 1;
}

namespace {

bool Adoptable(const ModelFitSummary& fit) {
  return !fit.Undetermined && !WithinEdges(fit);
}

// Whether fit a is preferred to fit b as the simpler: fewer free parameters, then the lower
// AICc.
bool Simpler(const ModelFitSummary& a, const ModelScore& sa, const ModelFitSummary& b,
             const ModelScore& sb) {
  if (a.FreeParameters != b.FreeParameters) return a.FreeParameters < b.FreeParameters;
  // Equal AICc returns false, so the fit found first stays chosen.
  return sa.Aicc < sb.Aicc;
}

int LowestAicc(const std::vector<ModelFitSummary>& fits, const std::vector<ModelScore>& scores,
               bool adoptableOnly) {
  int best = -1;
  for (size_t i = 0; i < fits.size(); ++i) {
    if (!scores[i].Valid || (adoptableOnly && !Adoptable(fits[i]))) continue;
    // The comparison is strict, so on ties the earlier fit wins; the result stays -1 when no fit
    // qualifies.
    if (best < 0 || scores[i].Aicc < scores[static_cast<size_t>(best)].Aicc) {
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace

ModelVerdict ChooseModel(const std::vector<ModelFitSummary>& fits,
                         std::vector<ModelScore>& scores) {
  ModelVerdict v;
  v.Best = LowestAicc(fits, scores, false);
  if (v.Best < 0) return v;
  const double bestAicc = scores[static_cast<size_t>(v.Best)].Aicc;
  for (ModelScore& s : scores) {
    // scores must hold one entry per fit, since it is indexed with the fits' positions; invalid
    // fits get NaN.
    s.DeltaAicc = s.Valid ? s.Aicc - bestAicc : std::numeric_limits<double>::quiet_NaN();
  }
  // An over-fit or a component within the edges is never adopted: the support is counted
  // from the best fit that may be.
  const int bestAdoptable = LowestAicc(fits, scores, true);
  if (bestAdoptable < 0) return v;
  // The limit is inclusive. Example: adoptable fits with k 2 at AICc 10 and k 1 at 11.5 give a
  // limit of 12, and the one-parameter fit is chosen.
  const double limit = scores[static_cast<size_t>(bestAdoptable)].Aicc + kAiccSupport;
  for (size_t i = 0; i < fits.size(); ++i) {
    if (!scores[i].Valid || !Adoptable(fits[i]) || scores[i].Aicc > limit) continue;
    const auto chosen = static_cast<size_t>(v.Chosen);
    if (v.Chosen < 0 || Simpler(fits[i], scores[i], fits[chosen], scores[chosen])) {
      v.Chosen = static_cast<int>(i);
    }
  }
  // Chosen is set by now, because the best adoptable fit itself lies within the limit.
  const double chosenAicc = scores[static_cast<size_t>(v.Chosen)].Aicc;
  for (size_t i = 0; i < fits.size(); ++i) {
    // Only non-adoptable fits strictly below the chosen AICc are listed; one that is both
    // undetermined and within the edges goes to EdgeFits.
    if (!scores[i].Valid || Adoptable(fits[i]) || !(scores[i].Aicc < chosenAicc)) continue;
    (WithinEdges(fits[i]) ? v.EdgeFits : v.OverFits).push_back(static_cast<int>(i));
  }
  return v;
}

ModelComparison CompareModels(const std::vector<ModelFitSummary>& fits,
                              const std::vector<NestedPair>& pairs) {
  ModelComparison c;
  c.Scores.reserve(fits.size());
  for (const ModelFitSummary& fit : fits) c.Scores.push_back(ScoreModel(fit));
  for (const NestedPair& pair : pairs) c.Tests.push_back(TestNested(fits, pair));
  c.Verdict = ChooseModel(fits, c.Scores);
  return c;
}

}  // namespace delvorin
