/*
 * Runs the model study: for each design and seed it prepares an Analysis, fits flow cells 2 to 4
 * with the design's model and then compares the models on each cell. FitModelCells gathers each
 * cell's fit status, fitted constants and comparison verdict. PrintModelStudy pools the constants
 * across seeds into one ZTally per block, as z-scores against the truth that TruthOf takes from
 * the Design. It prints each block through PrintConstant and counts a design as failed on a
 * refused seed, no converged cell, or a constant not recovered.
 */
#include "model_study.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/analysis.h"
#include "core/host.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/kinetics/model_comparison_run.h"
#include "fit/fit_status.h"
#include "fit/kinetic_record.h"
#include "fit/model_description.h"
#include "sample_statistics.h"

namespace delvorin::coverage {
namespace {

using simulation::RateModel;

// Blocks without a field here give 0, which PrintConstant then treats like a zero drift, printing
// the mean instead of a relative bias.
double TruthOf(const Design& d, int block) {
  switch (block) {
    case BlockKm:
      return d.Km;
    case BlockKa:
      return d.Ka;
    case BlockKd:
      return d.Kd;
    case BlockRmax:
      return d.Rmax;
    case BlockKa2:
      return d.Ka2;
    case BlockKd2:
      return d.Kd2;
    case BlockRmax2:
      return d.Rmax2;
    case BlockKf:
      return d.Kf;
    case BlockKr:
      return d.Kr;
    case BlockDrift:
      return d.Drift;
    default:
      return 0;
  }
}

// The z-scores of one constant over every fit of a design.
struct ZTally {
  // Values and Z are pushed together, one entry per converged fit, so both always have the same
  // length.
  std::vector<double> Values, Z;
};

// Prints one constant's line; returns whether it was recovered (or too few fits to say).
bool PrintConstant(const Design& d, int block, const ZTally& t) {
  // Starting at 0 makes an empty tally print max |z| 0. An infinite z, from a zero sd, fails the
  // test below and so counts as outside 3 sd.
  double worst = 0;
  int within = 0;
  for (double z : t.Z) {
    worst = std::max(worst, std::fabs(z));
    if (std::fabs(z) <= 3) ++within;
  }
  const double truth = TruthOf(d, block);
  // A truth of 0 (no drift) has no relative bias: the mean is printed as it stands.
  char bias[32];
  if (truth != 0)
    std::snprintf(bias, sizeof bias, "bias %+7.2f%%", 100 * (Mean(t.Values) / truth - 1));
  else
    std::snprintf(bias, sizeof bias, "mean %+9.2e", Mean(t.Values));
  // The share divides by at least 1, so an empty tally prints 0% instead of dividing by zero.
  std::printf(
      "  %-8s %-6s truth %-9.3g %s   sd(z) %5.2f   |z| <= 3 %5.1f%%   max |z| %5.2f   (%zu)\n",
      d.Name.c_str(), kBlockShortNames[static_cast<size_t>(block)], truth, bias, Sd(t.Z),
      100.0 * within / std::max<size_t>(t.Z.size(), 1), worst, t.Z.size());
  // Below kRecoveryFits fits a constant always passes. With 30 fits, at least 27 (0.9 × 30) must
  // have |z| <= 3.
  return t.Z.size() < kRecoveryFits || within >= kRecoveredShare * static_cast<double>(t.Z.size());
}

// The row constants of a fitted flow cell, once, from its first sample curve, and the drift
// of every sample curve.
std::vector<ConstantOutcome> FittedConstants(const Analysis& a, const Design& d, int first,
                                             int last) {
  std::vector<ConstantOutcome> out;
  // The row constants are shared by the whole cell, so they are taken once, from the first usable
  // curve. The drift belongs to each curve and is added for every usable curve.
  bool leader = true;
  for (int k = first; k <= last; ++k) {
    // Curves whose concentration is not positive (NaN included) or that carry no model are
    // skipped, and they never become the leader.
    if (!(ConcentrationAt(a, k) > 0) || !HasModel(RecordAt(a, k))) continue;
    const TCurveKinetics& r = RecordAt(a, k);
    for (const ModelParameter& p : ModelOf(r)->Parameters) {
      if (leader && p.RowConstant)
        out.push_back({p.Block, r.Value(p.Block), r.Block(p.Block).Sd, TruthOf(d, p.Block)});
    }
    leader = false;
    if (d.FitDrift)
      out.push_back({BlockDrift, r.Value(BlockDrift), r.Block(BlockDrift).Sd, d.Drift});
  }
  return out;
}

}  // namespace

std::vector<Design> ModelDesigns() {
  std::vector<Design> designs(4);
  Design& one = designs[0];
  one = {"1:1", 2, 2e5, 5e-3, 50, 0, 400e-9, 1, true};
  one.Integrated = true;

  Design& sites = designs[1];
  sites = {"2 sites", 4, 2e5, 2e-3, 40, 0, 400e-9, 1, true};
  sites.Integrated = true;
  sites.Truth = RateModel::TwoSites;
  sites.Ka2 = 1e6;
  sites.Kd2 = 3e-2;
  sites.Rmax2 = 25;

  Design& state = designs[2];
  state = {"2 state", 5, 2e5, 1e-2, 60, 0, 400e-9, 1, true};
  state.Integrated = true;
  state.Truth = RateModel::TwoState;
  state.Kf = 2e-2;
  state.Kr = 5e-3;

  // A slow dissociation, where a drift of the baseline passes for bound analyte.
  Design& drift = designs[3];
  drift = {"drift", 2, 2e5, 1e-3, 50, 0, 400e-9, 1, true};
  drift.Integrated = true;
  drift.Drift = 0.01;
  drift.FitDrift = true;

  Design checked = one;
  checked.Name = "1:1 drift check";
  checked.FitDrift = true;
  designs.push_back(checked);
  return designs;
}

std::string ExpectedModel(const Design& d) {
  const KineticModelDescription* model = FindKineticModel(d.Model);
  const std::string name = model != nullptr ? model->Name : "?";
  return d.Drift != 0 ? name + " + drift" : name;
}

std::vector<ModelCellOutcome> FitModelCells(Analysis& a, const Design& d) {
  // The iteration limit is set on the analysis once, before all three cells are fitted.
  a.Page.Kinetics.Control.MaxIterations = 1000;
  std::vector<ModelCellOutcome> cells;
  for (int fc = 2; fc <= 4; ++fc) {
    ModelCellOutcome& cell = cells.emplace_back();
    const FitRunResult fit = FitFlowCell(a, fc, nullptr);
    int first = 0, last = 0;
    cell.Status = fit.Status;
    // A cell counts as converged only with status 0 and a curve range found for it. That range
    // fills first and last.
    cell.Converged = fit.Status == 0 && KineticsFlowCellRange(a, fc, first, last);
    if (cell.Converged) cell.Constants = FittedConstants(a, d, first, last);
    const FlowCellComparison compared = CompareFlowCellModels(a, fc, nullptr);
    const int chosen = compared.Result.Verdict.Chosen;
    // A negative or out-of-range verdict leaves Chosen empty, which PrintModelStudy tallies as
    // "(none)".
    if (chosen >= 0 && static_cast<size_t>(chosen) < compared.Models.size())
      cell.Chosen = compared.Models[static_cast<size_t>(chosen)].Name;
    for (const int edge : compared.Result.Verdict.EdgeFits)
      cell.EdgeFits.push_back(compared.Models[static_cast<size_t>(edge)].Name);
  }
  return cells;
}

int PrintModelStudy(int seeds, uint64_t firstSeed, const std::vector<std::string>& only) {
  QuietHost host;
  int failures = 0;
  for (const Design& d : ModelDesigns()) {
    // A design is skipped when a filter list is given and its name is not in it.
    if (!only.empty() && std::find(only.begin(), only.end(), d.Name) == only.end()) continue;
    std::map<int, ZTally> tallies;
    std::map<std::string, int> chosen, statuses, edges;
    int refused = 0, converged = 0;
    for (int s = 0; s < seeds; ++s) {
      Analysis a(host);
      std::string error;
      // An empty result means PrepareSeed refused the seed, with the reason in error. The seed
      // then adds nothing to the tallies but makes the design fail.
      if (PrepareSeed(a, d, firstSeed + static_cast<uint64_t>(s), error).empty()) {
        std::fprintf(stderr, "%s seed %d: %s\n", d.Name.c_str(), s, error.c_str());
        ++refused;
        continue;
      }
      for (const ModelCellOutcome& cell : FitModelCells(a, d)) {
        // Verdicts, statuses and edge fits are tallied for every cell, converged or not. Constants
        // are tallied only from converged cells.
        ++chosen[cell.Chosen.empty() ? "(none)" : cell.Chosen];
        ++statuses[std::string(FitStatusText(cell.Status))];
        for (const std::string& name : cell.EdgeFits) ++edges[name];
        if (!cell.Converged) continue;
        ++converged;
        for (const ConstantOutcome& c : cell.Constants) {
          ZTally& t = tallies[c.Block];
          t.Values.push_back(c.Value);
          // A non-positive sd gives an infinite z, which then fails the within-3 count.
          t.Z.push_back(c.Sd > 0 ? (c.Value - c.Truth) / c.Sd : INFINITY);
        }
      }
    }
    // Each accepted seed fits three flow cells, so with 10 seeds and 1 refused the line reads "of
    // 27".
    std::printf("%-8s runs %d, flow cells fitted %d of %d;", d.Name.c_str(), seeds - refused,
                converged, 3 * (seeds - refused));
    for (const auto& [text, count] : statuses) std::printf(" \"%s\" %d", text.c_str(), count);
    std::printf("\n");
    bool recovered = true;
    for (const auto& [block, tally] : tallies)
      recovered = PrintConstant(d, block, tally) && recovered;
    const int compared = 3 * (seeds - refused);
    std::printf("  %-8s compare models (expected \"%s\"):", d.Name.c_str(),
                ExpectedModel(d).c_str());
    for (const auto& [name, count] : chosen)
      std::printf("  \"%s\" %d (%.1f%%)", name.c_str(), count,
                  100.0 * count / std::max(compared, 1));
    std::printf("\n");
    if (!edges.empty()) {
      std::printf("  %-8s passed over within the edges:", d.Name.c_str());
      for (const auto& [name, count] : edges) std::printf("  \"%s\" %d", name.c_str(), count);
      std::printf("\n");
    }
    std::fflush(stdout);
    // A design fails on any refused seed, on no converged cell at all, or on any constant not
    // recovered.
    if (refused > 0 || converged == 0 || !recovered) ++failures;
  }
  return failures;
}

}  // namespace delvorin::coverage
