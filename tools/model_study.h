// The model study of delvorin-coverage: runs simulated by numerical integration of each
// kinetic model's rate equations (1:1, two sites, two states, 1:1 with a drifting
// baseline), put through the whole processing chain and fitted with their own model, over
// several noise seeds: how far the constants fall from the truth in reported sds, and
// which model "Compare models" then picks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "coverage_run.h"

namespace delvorin::coverage {

// The study's designs, named "1:1", "2 sites", "2 state", "drift" and "1:1 drift check"
// (1:1 data fitted with the drift check on).
std::vector<Design> ModelDesigns();

// The row of "Compare models" a design's data should lead to.
std::string ExpectedModel(const Design& d);

// One row constant (or the drift) of a fitted flow cell against its truth.
struct ConstantOutcome {
  int Block = 0;
  double Value = 0, Sd = 0, Truth = 0;
};

struct ModelCellOutcome {
  int Status = -1;  // how the fit with the design's own model ended (fit_status.h)
  bool Converged = false;
  std::vector<ConstantOutcome> Constants;  // the row constants, and each sample curve's drift
  std::string Chosen;                      // the comparison's verdict ("" when none)
  // The better fits the verdict passed over because their second component relaxes within
  // the injection's edges.
  std::vector<std::string> EdgeFits;
};

// Fits flow cells 2 to 4 of a prepared run (PrepareSeed) with the design's model, then
// compares the models on each.
std::vector<ModelCellOutcome> FitModelCells(Analysis& a, const Design& d);

// Runs `seeds` seeds of every design named in `only` (all when empty) and prints per
// design and constant the bias, the spread of the z-scores (value - truth) / sd, the share
// within 3 sd and the largest |z|, how often the comparison chose each model and how often
// it passed over a better fit whose second component relaxes within the edges. Returns
// the number of designs that failed: a refused run, no converged fit, or (over
// kRecoveryFits fits or more) a constant that fewer than kRecoveredShare of the fits put
// within 3 reported sds of the truth.
int PrintModelStudy(int seeds, uint64_t firstSeed, const std::vector<std::string>& only);

// The share of fits whose constants must lie within 3 reported sds of the truth, judged
// when a design has at least this many fits (a few seeds say little about a share).
inline constexpr double kRecoveredShare = 0.9;
inline constexpr size_t kRecoveryFits = 30;

}  // namespace delvorin::coverage
