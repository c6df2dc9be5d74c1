// delvorin-coverage: how often the kinetic fit's uncertainties contain the truth.
//
// Simulates each design with many noise seeds, puts every run through the processing a
// user would choose (zero, align, reference and blank subtraction), fits flow cells 2 to 4
// with the Kinetics page's Fit and prints per design and parameter: the coverage of the
// 95 % interval, the sd of the z-scores (estimate - truth) / sd, and the interval's width
// against the spread of the estimates (the mean width over 2 x 1.96 times their sd; 1 is
// ideal) -- before (+-1.96 white-noise sds) and after (the profile interval and the sd of
// the error model).
//
// With --true-starts every curve is aligned on its true injection start instead of the
// automatic one: what the fit gives when the alignment is perfect. With --onsets it only
// aligns the runs and prints how far the automatic injection times fall from the true
// ones (see onset_study.h). With --models it runs the model study instead (runs simulated
// by numerical integration of each model's rate equations, see model_study.h); with
// --single-cycle the single-cycle study (single_cycle_study.h).
//
//   delvorin-coverage [--seeds N] [--first-seed S] [--design NAME]... [--true-starts]
//                     [--onsets | --models | --single-cycle]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/host.h"
#include "coverage_run.h"
#include "model_study.h"
#include "onset_study.h"
#include "sample_statistics.h"
#include "single_cycle_study.h"

namespace {

using delvorin::Mean;
using delvorin::Sd;
using delvorin::coverage::CellOutcome;
using delvorin::coverage::Design;

constexpr const char* kNames[4] = {"ka", "kd", "KD", "Rmax"};

struct Tally {
  std::vector<double> values, zBefore, zAfter, widthBefore, widthAfter;
  int coveredBefore = 0, coveredAfter = 0, count = 0;
};

void Add(Tally& t, double truth, double value, double sd, double white, double low, double high) {
  ++t.count;
  t.values.push_back(value);
  if (white > 0) {
    t.zBefore.push_back((value - truth) / white);
    t.widthBefore.push_back(2 * 1.96 * white);
    if (std::fabs(value - truth) <= 1.96 * white) ++t.coveredBefore;
  }
  if (sd > 0) t.zAfter.push_back((value - truth) / sd);
  // A side that is not determined is open: it covers everything beyond the estimate.
  if ((std::isnan(low) || low <= truth) && (std::isnan(high) || truth <= high)) ++t.coveredAfter;
  if (!std::isnan(low) && !std::isnan(high)) t.widthAfter.push_back(high - low);
}

void Print(const Design& d, const Tally (&tallies)[4], const double (&truth)[4], int fitted,
           int converged) {
  std::printf("%-10s fits %d, converged %d\n", d.Name.c_str(), fitted, converged);
  for (int i = 0; i < 4; ++i) {
    const Tally& t = tallies[i];
    const double spread = 2 * 1.96 * Sd(t.values);
    std::printf(
        "  %-10s %-5s coverage %5.1f%% -> %5.1f%%   sd(z) %5.2f -> %5.2f   "
        "width/spread %5.2f -> %5.2f   bias %+6.2f%%\n",
        d.Name.c_str(), kNames[i], 100.0 * t.coveredBefore / std::max(t.count, 1),
        100.0 * t.coveredAfter / std::max(t.count, 1), Sd(t.zBefore), Sd(t.zAfter),
        Mean(t.widthBefore) / spread, Mean(t.widthAfter) / spread,
        100 * (Mean(t.values) / truth[i] - 1));
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int seeds = 100;
  unsigned long long firstSeed = 1;
  std::vector<std::string> only;
  bool onsets = false, trueStarts = false, models = false, singleCycle = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seeds" && i + 1 < argc) {
      seeds = std::atoi(argv[++i]);
    } else if (arg == "--first-seed" && i + 1 < argc) {
      firstSeed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--design" && i + 1 < argc) {
      only.push_back(argv[++i]);
    } else if (arg == "--true-starts") {
      trueStarts = true;
    } else if (arg == "--onsets") {
      onsets = true;
    } else if (arg == "--models") {
      models = true;
    } else if (arg == "--single-cycle") {
      singleCycle = true;
    } else {
      std::fprintf(stderr,
                   "usage: delvorin-coverage [--seeds N] [--first-seed S] [--design NAME]... "
                   "[--true-starts] [--onsets | --models | --single-cycle]\n");
      return 2;
    }
  }
  if (onsets) return delvorin::coverage::PrintOnsetStudy(seeds, firstSeed, only) == 0 ? 0 : 1;
  if (models) return delvorin::coverage::PrintModelStudy(seeds, firstSeed, only) == 0 ? 0 : 1;
  if (singleCycle)
    return delvorin::coverage::PrintSingleCycleStudy(seeds, firstSeed, only) == 0 ? 0 : 1;
  delvorin::QuietHost host;
  int failures = 0;
  for (const Design& d : delvorin::coverage::StudyDesigns()) {
    if (!only.empty() && std::find(only.begin(), only.end(), d.Name) == only.end()) continue;
    Tally tallies[4];
    int fitted = 0, converged = 0;
    const double truth[4] = {d.Ka, d.Kd, d.Kd / d.Ka, d.Rmax};
    for (int s = 0; s < seeds; ++s) {
      delvorin::Analysis a(host);
      std::string error;
      const auto cells = delvorin::coverage::RunSeed(
          a, d, firstSeed + static_cast<unsigned long long>(s), trueStarts, error);
      if (cells.empty()) {
        std::fprintf(stderr, "%s seed %d: %s\n", d.Name.c_str(), s, error.c_str());
        ++failures;
        continue;
      }
      for (const CellOutcome& c : cells) {
        ++fitted;
        if (!c.Converged) continue;
        ++converged;
        for (int i = 0; i < 4; ++i)
          Add(tallies[i], truth[i], c.Value[i], c.Sd[i], c.SdWhite[i], c.Low[i], c.High[i]);
      }
    }
    Print(d, tallies, truth, fitted, converged);
    if (converged == 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
