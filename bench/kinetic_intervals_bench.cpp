// The 95 % intervals of the example run's kinetic fits: flow cells 2 to 4 are fitted once
// (sds only), then their likelihood profiles are computed again and again and timed.
//
// Usage: delvorin-bench-kinetic-intervals [repeats]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/cpu_clock.h"
#include "core/host.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_intervals.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/settings_script.h"
#include "io/load_data_file.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  // A missing, zero, negative or non-numeric argument makes atoi give 0 or less, and max lifts
  // that to one repeat.
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::string dir = std::string(DELVORIN_BENCH_SOURCE_DIR) + "/../examples/";
  delvorin::QuietHost host;
  delvorin::Analysis a(host);
  if (!delvorin::LoadChosenFile(a, dir + "example_run.txt")) return 1;
  std::vector<delvorin::ControlSetting> settings;
  std::string error;
  for (const char* name :
       {"example_run.settings", "example_run_chain.settings", "example_run_kinetics.settings"}) {
    // All three files are parsed in this order into the one settings list, and nothing is applied
    // until every file has parsed, so a parse error leaves the analysis as loaded.
    if (!delvorin::ParseSettingsText(ReadText(dir + name), name, settings, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (!delvorin::ApplySettings(a, settings, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  a.Page.Kinetics.IntervalCostLimit = 0;  // the fits alone; the profiles are timed below
  // The fits are run once, outside the timing, so every repeat profiles the same fitted state.
  for (int fc = 2; fc <= 4; ++fc) delvorin::FitFlowCell(a, fc, nullptr);
  // Starting at 1e300 lets the first repeat's time become the best.
  double best = 1e300;
  int refits = 0;
  for (int r = 0; r < repeats; ++r) {
    const double start = delvorin::ThreadCpuMilliseconds();
    // The count is reset on each repeat, so the printed refits are those of the last repeat only.
    refits = 0;
    for (int fc = 2; fc <= 4; ++fc)
      refits += delvorin::ComputeFlowCellUncertainties(a, fc, true, nullptr).Iterations;
    // Thread CPU milliseconds divided by 1e3 give seconds, for this thread's work only.
    best = std::min(best, (delvorin::ThreadCpuMilliseconds() - start) / 1e3);
  }
  std::printf("example run, intervals of flow cells 2-4: %.3f s CPU (best of %d), %d refits\n",
              best, repeats, refits);
  // What they are: the first row of each flow cell.
  for (int fc = 2; fc <= 4; ++fc) {
    int first = 0, last = 0;
    if (!delvorin::KineticsFlowCellRange(a, fc, first, last)) continue;
    // The negated test also skips a NaN concentration; if no row has one above 0, k stops at last
    // and that row is shown.
    int k = first;
    while (k < last && !(delvorin::ConcentrationAt(a, k) > 0)) ++k;
    const delvorin::TCurveKinetics& r = delvorin::RecordAt(a, k);
    std::printf("flow cell %d:", fc);
    for (int block : {delvorin::BlockKa, delvorin::BlockKd, delvorin::BlockRmax}) {
      const delvorin::ParameterBlock& b = r.Block(block);
      std::printf("  %s %.5g (sd %.2g, white %.2g) [%.5g, %.5g]", delvorin::BlockShortName(block),
                  b.Value, b.Sd, b.SdAsymptotic, b.Ci.Low, b.Ci.High);
    }
    // KD is kd over ka: kd 1e-3 and ka 1e5 give 1e-8.
    std::printf("  KD %.5g [%.5g, %.5g]\n", r.Value(delvorin::BlockKd) / r.Value(delvorin::BlockKa),
                r.KdCi.Low, r.KdCi.High);
  }
  return 0;
}
