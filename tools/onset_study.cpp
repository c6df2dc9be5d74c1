/*
 * Measures, for each processed design and seed, how far the automatic injection onsets fall from
 * the true ones. RunOnsets aligns one seeded run, and each outcome's error goes into an Errors
 * accumulator for its group: reference flow cell 1, blanks, or a dilution position. Errors from
 * flow cells after 1 also go into a pooled "binding" accumulator. Each seed that yields no onsets
 * counts as one failure.
 */
#include "onset_study.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/analysis.h"
#include "core/host.h"
#include "coverage_run.h"

namespace delvorin::coverage {
namespace {

struct Errors {
  double sum = 0, sumSquares = 0;
  int count = 0;
  void Add(double e) {
    sum += e;
    sumSquares += e * e;
    ++count;
  }
  void Print(const char* design, const std::string& group) const {
    if (count == 0) return;
    const double mean = sum / count;
    // The sample sd comes from running sums as (sumSquares - sum·mean)/(count - 1), clamped at 0
    // against rounding. A single curve gives NaN, and the printed +- is the standard error
    // sd/√count.
    const double sd =
        count > 1 ? std::sqrt(std::max(0.0, (sumSquares - sum * mean) / (count - 1))) : NAN;
    std::printf("  %-10s %-10s onset error %+7.4f +- %6.4f samples   sd %6.4f   (%d curves)\n",
                design, group.c_str(), mean, sd / std::sqrt(count), sd, count);
  }
};

// Groups: 0 the reference curves, 1 the blanks, 1 + n dilution position n.
constexpr int kGroups = 9;

std::string GroupName(int g) {
  if (g == 0) return "reference";
  if (g == 1) return "blanks";
  return "conc " + std::to_string(g - 1);
}

}  // namespace

int PrintOnsetStudy(int seeds, uint64_t firstSeed, const std::vector<std::string>& only) {
  QuietHost host;
  int failures = 0;
  for (const Design& d : StudyDesigns()) {
    if (!d.Processed) continue;  // nothing is aligned
    if (!only.empty() && std::find(only.begin(), only.end(), d.Name) == only.end()) continue;
    Errors groups[kGroups], all;
    for (int s = 0; s < seeds; ++s) {
      Analysis a(host);
      std::string error;
      const auto onsets = RunOnsets(a, d, firstSeed + static_cast<uint64_t>(s), error);
      if (onsets.empty()) {
        std::fprintf(stderr, "%s seed %d: %s\n", d.Name.c_str(), s, error.c_str());
        // Failures count refused seeds, not designs, so one design can add several.
        ++failures;
      }
      for (const OnsetOutcome& o : onsets) {
        // Flow cell 1 goes to group 0. Other curves go to 1 + position clamped to 0..7, so
        // position 0 lands in group 1 (blanks) and positions above 7 share group 8.
        const int g = o.FlowCell == 1 ? 0 : 1 + std::clamp(o.Position, 0, kGroups - 2);
        groups[g].Add(o.Error);
        if (o.FlowCell > 1) all.Add(o.Error);
      }
    }
    std::printf("%s\n", d.Name.c_str());
    for (int g = 0; g < kGroups; ++g) groups[g].Print(d.Name.c_str(), GroupName(g));
    all.Print(d.Name.c_str(), "binding");
    std::fflush(stdout);
  }
  return failures;
}

}  // namespace delvorin::coverage
