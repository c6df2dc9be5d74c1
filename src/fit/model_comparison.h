// Which kinetic model the data support: information criteria of least-squares fits of
// several models to the same points, F tests of nested pairs, and the verdict.
//
// For a fit of k free parameters to N points with residual sum of squares S:
//   residual sd = sqrt(S / (N - k))
//   AICc = N ln(S / N) + 2k + 2k(k + 1) / (N - k - 1)
//   BIC  = N ln(S / N) + k ln N
// A model nested in a larger one (the larger one reduces to it when its extra parameters
// take fixed values) is tested by F = ((S_small - S_large) / (k_large - k_small)) /
// (S_large / (N - k_large)). Where the smaller model sits on the boundary of the larger
// (a capacity at 0), the F distribution is only an approximation: the caller marks it.
//
// A fit is adopted only when the data determine it: its extra parameters' intervals are
// closed, and its second component (a second site, a change of state) does not relax within
// the injection's edges, where it rises and falls with the bulk step and fits what is left of
// the bulk after referencing rather than any binding.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

struct ModelFitSummary {
  std::string Name;
  double ChiSquare = 0;  // residual sum of squares of the fit (RU^2)
  int Points = 0;
  int FreeParameters = 0;
  double NoiseSd = 0;  // the noise of the data (RU), 0 when not known
  // The fit's extra parameters over the simpler models are not determined (their intervals
  // are open): an over-fit, never adopted.
  bool Undetermined = false;
  // The slowest rate (1/s) at which the fit's second component relaxes on any of its curves
  // (0: none, a model of one component), and the time (s) the injection's edges take as the
  // curves' samples see them (EdgeTime).
  double SecondRate = 0;
  double EdgeTime = 0;
};

struct ModelScore {
  bool Valid = false;  // a positive sum of squares and N > k + 1
  double ResidualSd = 0;
  double SdOverNoise = 0;  // 0 when the noise is not known
  double Aicc = 0;
  double DeltaAicc = 0;  // above the best valid model's
  double Bic = 0;
};

struct NestedPair {
  int Simple = 0, Complex = 0;  // indexes into the fits
  bool Approximate = false;     // the simple model lies on the boundary of the complex one
};

struct NestedTest {
  NestedPair Pair;
  bool Valid = false;  // the same points, more parameters in the complex model, both scored
  double F = 0;
  double PValue = 1;
};

struct ModelVerdict {
  int Best = -1;    // the lowest AICc of all valid fits
  int Chosen = -1;  // the simplest adoptable fit within 2 of the best adoptable AICc
  // Fits with a lower AICc than the chosen one that are not adopted: those whose second
  // component relaxes within the edges, and the other undetermined ones.
  std::vector<int> EdgeFits;
  std::vector<int> OverFits;
};

struct ModelComparison {
  std::vector<ModelScore> Scores;  // one per fit, in order
  std::vector<NestedTest> Tests;   // one per pair, in order
  ModelVerdict Verdict;
};

inline constexpr double kAiccSupport = 2;  // AICc differences below this are not support

// The injection's edges as the samples see them: the sample's front mixes with the buffer
// over about a second, and a change over fewer than two sample intervals is a step.
inline constexpr double kEdgeSeconds = 1;
inline constexpr double kEdgeSamples = 2;

// The time (s) the injection's edges take on curves sampled every `sampleInterval` s.
double EdgeTime(double sampleInterval);
// Whether the fit's second component relaxes within the injection's edges (its time
// constant 1 / SecondRate shorter than EdgeTime): it cannot be told from the bulk jump.
bool WithinEdges(const ModelFitSummary& fit);

ModelScore ScoreModel(const ModelFitSummary& fit);
NestedTest TestNested(const std::vector<ModelFitSummary>& fits, const NestedPair& pair);
ModelVerdict ChooseModel(const std::vector<ModelFitSummary>& fits, std::vector<ModelScore>& scores);

ModelComparison CompareModels(const std::vector<ModelFitSummary>& fits,
                              const std::vector<NestedPair>& pairs);

}  // namespace delvorin
