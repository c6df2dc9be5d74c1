/*
 * Builds the synthetic 1:1 run. KineticRunResponse gives the noise-free model response, and
 * LoadKineticRun samples it with a fixed wobble into one curve per concentration and loads the
 * curves. It then sizes, lays out and fills the injection table in nanomolar before concentrations
 * are recomputed and the pipeline runs from the raw stage.
 */
#include "support/kinetic_run.h"

#include <algorithm>
#include <cmath>

#include "core/scheme.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {

double KineticRunResponse(const KineticRunTruth& truth, double c, double t) {
  if (t <= truth.start) return 0.0;
  // With the defaults and c = 25 nM, k = 0.0025 + 0.01 = 0.0125 per s and the plateau is 0.0025 *
  // 50 / 0.0125 = 10 RU.
  const double k = c * truth.ka + truth.kd;
  const double plateau = c * truth.ka * truth.rmax / k;
  // The time is capped at the injection end, so after it atEnd is the level reached at the end,
  // which then decays at kd.
  const double during = std::min(t, truth.end) - truth.start;
  const double atEnd = plateau * (1.0 - std::exp(-k * during));
  if (t <= truth.end) return atEnd;
  return atEnd * std::exp(-truth.kd * (t - truth.end));
}

bool LoadKineticRun(Analysis& a, const KineticRunTruth& truth) {
  std::vector<TestCurve> curves;
  const int n = static_cast<int>(truth.concentrations.size());
  for (int i = 0; i < n; ++i) {
    const double c = truth.concentrations[static_cast<size_t>(i)];
    // A small wobble, the same in every run, so that the fit has residuals to report.
    curves.push_back(SampledCurve(1, i + 1, 0.0, 1.0, 151, [&](double t) {
      return KineticRunResponse(truth, c, t) + 0.02 * std::sin(1.7 * t + i);
    }));
  }
  if (!LoadCurves(a, curves)) return false;
  a.Page.Data.RowUpDown.Position = n;
  LayoutScheme(a);
  for (int i = 0; i < n; ++i) {
    // 25e-9 M gives "25n"; the int cast drops any fraction of a nanomolar.
    const double nanomolar = truth.concentrations[static_cast<size_t>(i)] * 1e9;
    a.Page.Data.SchemeGrid.SetText(1, i + 1, std::to_string(static_cast<int>(nanomolar)) + "n");
  }
  RecomputeConcentrations(a);
  a.RunPipeline(StageRaw);
  return true;
}

}  // namespace delvorin::testing
