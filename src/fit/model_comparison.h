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
  int Best = -1;              // the lowest AICc of all valid fits
  int Chosen = -1;            // the simplest determined fit within 2 of the best determined AICc
  std::vector<int> OverFits;  // undetermined fits with a lower AICc than the chosen one
};

struct ModelComparison {
  std::vector<ModelScore> Scores;  // one per fit, in order
  std::vector<NestedTest> Tests;   // one per pair, in order
  ModelVerdict Verdict;
};

inline constexpr double kAiccSupport = 2;  // AICc differences below this are not support

ModelScore ScoreModel(const ModelFitSummary& fit);
NestedTest TestNested(const std::vector<ModelFitSummary>& fits, const NestedPair& pair);
ModelVerdict ChooseModel(const std::vector<ModelFitSummary>& fits, std::vector<ModelScore>& scores);

ModelComparison CompareModels(const std::vector<ModelFitSummary>& fits,
                              const std::vector<NestedPair>& pairs);

}  // namespace delvorin
