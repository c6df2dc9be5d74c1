// The Fit action on one flow cell with many analytes, each fitted as its own group: the time
// grows in proportion to the analytes. For contrast, one joint fit of every analyte's
// parameters (the engine over the whole flow cell, as the fit ran before it was split),
// whose dense solves grow with the cube of the parameters.
//
// Usage: delvorin-bench-fit-groups [runs]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/cpu_clock.h"
#include "core/host.h"
#include "fit/fit_status.h"
#include "fit/kinetic_fit.h"
#include "kinetic_action_run.h"
#include "kinetic_series.h"

namespace {

using namespace delvorin;
using namespace delvorin::bench;

// Median CPU time of this thread over `runs` runs of `work`, in seconds.
double MedianSeconds(int runs, const std::function<void()>& work) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const double start = 1e-3 * ThreadCpuMilliseconds();
    work();
    seconds.push_back(1e-3 * ThreadCpuMilliseconds() - start);
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

// One flow cell of the many-analyte design.
SeriesDesign Design(int analytes) {
  SeriesDesign d = OneToOneAnalytes(analytes);
  d.FlowCells = 1;
  return d;
}

struct Line {
  double Action = 0, Joint = -1;
  int Failed = 0, JointStatus = -1;
};

Line Measure(int analytes, int runs) {
  const Series s = Simulate(Design(analytes));
  QuietHost host;
  Analysis a(host);
  Line line;
  if (!LoadSeries(a, s) || !ChooseModel(a, s, ModelBinding).empty()) return line;
  const std::vector<TCurveKinetics> start = a.Store.Info().Kinetics;
  FitRunResult result;
  line.Action = MedianSeconds(runs, [&] {
    a.Store.Info().Kinetics = start;
    result = FitFlowCell(a, AnalysisFlowCell(0), nullptr);
  });
  for (const FitGroupResult& g : result.Groups) line.Failed += g.Status != FitOk ? 1 : 0;
  if (analytes <= 160) {
    std::vector<TCurveKinetics> records;
    line.Joint = MedianSeconds(1, [&] {
      records = start;
      line.JointStatus =
          RunKineticFit(0, s.CurveCount() - 1, s.Curves(), {}, FitControl{}, records);
    });
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::printf("Fit action on one flow cell, 8 injections per analyte (\"ka kd\"), median of %d\n",
              runs);
  std::printf("  %8s %12s %14s %13s %14s %s\n", "analytes", "action ms", "ms per analyte",
              "groups failed", "joint fit ms", "joint status");
  std::vector<double> perAnalyte;
  for (const int analytes : {10, 40, 160}) {
    const Line line = Measure(analytes, runs);
    perAnalyte.push_back(line.Action / analytes);
    std::printf("  %8d %12.1f %14.2f %13d", analytes, line.Action * 1e3, perAnalyte.back() * 1e3,
                line.Failed);
    if (line.Joint >= 0) {
      std::printf(" %14.1f %s\n", line.Joint * 1e3,
                  std::string(FitStatusText(line.JointStatus)).c_str());
    } else {
      std::printf(" %14s\n", "-");
    }
  }
  // Some slack for a shared machine's noise.
  const bool linear = perAnalyte.back() <= 1.25 * perAnalyte.front();
  std::printf("  time per analyte at 160 / at 10: %.2f; linear: %s\n",
              perAnalyte.back() / perAnalyte.front(), linear ? "yes" : "NO");
  return linear ? 0 : 1;
}
