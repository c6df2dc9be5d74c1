/*
 * Gathers fit diagnostics for one flow cell's kinetic slots: the ka-kd correlation of largest
 * magnitude, fitted free rates at 0 or at the rate limit, the pooled residual sd, and its ratio to
 * the noise measured in the Zero stage's window. UpdateKineticDiagnostics computes these for the
 * page's flow cell and caches them with their label text. ShownKineticDiagnostics reuses that
 * cache only for the same flow cell and recomputes otherwise. DiagnosticsText joins the parts with
 * semicolons.
 */
#include "core/kinetics/kinetics_diagnostics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/analysis.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "fit/model_description.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

size_t At(int i) {
  return static_cast<size_t>(i);
}

// The pooled sd of the responses in the Zero stage's window, over the zeroed curves of the
// given loaded curves.
bool NoiseLevel(const Analysis& a, const std::vector<int>& loaded, double& noise) {
  const CurveStore& store = a.Store;
  const StageBuffer& zeroed = store.Slot(StageZero);
  // Without the Zero stage switched on and its buffer allocated, there is no window in which to
  // measure noise.
  if (!a.Switch.Zero || !zeroed.Allocated()) return false;
  const auto [first, last] = store.StageTimeRange(StageZero);
  // The stage's first and last times are the fallback values ParseNumber is given for the two
  // boxes.
  const double start = ParseNumber(a.Page.Zero.StartZeroBox.Text, first);
  const double stop = ParseNumber(a.Page.Zero.StopZeroBox.Text, last);
  // Which loaded curves are wanted, looked up by number (a search of the list for each
  // zeroed curve took the product of the two counts).
  std::vector<char> wanted;
  for (int raw : loaded) {
    if (raw < 0) continue;
    // The lookup table grows to the largest wanted curve number, and negative entries are skipped.
    if (At(raw) >= wanted.size()) wanted.resize(At(raw) + 1, 0);
    wanted[At(raw)] = 1;
  }
  double squares = 0;
  double freedom = 0;
  for (int c = 0; c < zeroed.CurveCount; ++c) {
    const int raw = zeroed.RawCurve[At(c)];
    if (raw < 0 || At(raw) >= wanted.size() || !wanted[At(raw)]) continue;
    int n = 0;
    const double mean = store.WindowMean(StageZero, c, start, stop, n);
    const double sd = store.WindowSd(StageZero, c, start, stop, mean, n);
    if (n < 2) continue;
    // Each curve adds back its sum of squares, sd² times n - 1. Example: sd 2 over 11 points and
    // sd 1 over 5 points give (40 + 4) / (10 + 4) = 3.14, so the noise is ≈ 1.77.
    squares += sd * sd * (n - 1);
    freedom += n - 1;
  }
  // A result with no degrees of freedom or no spread reports no noise, which also avoids dividing
  // by zero.
  if (!(freedom > 0) || !(squares > 0)) return false;
  noise = std::sqrt(squares / freedom);
  return true;
}

}  // namespace

bool KaKdCorrelation(double covariance, double sdKa, double sdKd, double& r) {
  // Non-positive or NaN sds and a non-finite covariance give no correlation. A non-finite quotient
  // is rejected, though r has already been written by then.
  if (!(sdKa > 0) || !(sdKd > 0) || !std::isfinite(covariance)) return false;
  r = covariance / (sdKa * sdKd);
  return std::isfinite(r);
}

KineticDiagnostics ComputeKineticDiagnostics(const Analysis& a, int fc) {
  KineticDiagnostics d;
  const KineticsPage& page = a.Page.Kinetics;
  const double rateLimit = page.Control.RateLimit;
  std::vector<int> loaded;
  double s = 0;
  double dof = 0;
  for (int k = 0; k < KineticSlotCount(a); ++k) {
    if (FlowCellAt(a, k) != fc) continue;
    const TCurveKinetics& r = RecordAt(a, k);
    const KineticModelDescription* model = ModelOf(r);
    if (model == nullptr) continue;
    d.Valid = true;
    loaded.push_back(LoadedCurveAt(a, k));
    s += r.SumOfSquares;
    // The residual sums and degrees of freedom are pooled over each record of the flow cell that
    // has a model.
    dof += r.PointsUsed - r.ParametersUsed;
    const ParameterBlock& ka = r.Block(BlockKa);
    const ParameterBlock& kd = r.Block(BlockKd);
    double corr = 0;
    // Only a model with ka contributes, and only when ka and kd are both fitted and unlinked. The
    // kept correlation is the one of largest magnitude across the flow cell's records.
    if (model->Has(BlockKa) && ka.Fit && kd.Fit && !ka.Linked && !kd.Linked &&
        KaKdCorrelation(r.KaKdCovariance, ka.Sd, kd.Sd, corr) &&
        (!d.HasCorrelation || std::fabs(corr) > std::fabs(d.KaKdCorrelation))) {
      d.HasCorrelation = true;
      d.KaKdCorrelation = corr;
    }
    for (const ModelParameter& p : model->Parameters) {
      if (!IsRateOf(*model, p.Block)) continue;
      const int block = p.Block;
      const ParameterBlock& b = r.Block(block);
      // Fixed and linked rates are skipped. A rate at or below 0 is reported at 0, and one at or
      // above the rate limit is reported at max.
      if (!b.Fit || b.Linked) continue;
      if (b.Value <= 0 || b.Value >= rateLimit)
        d.AtBound.push_back({LoadedCurveAt(a, k), block, b.Value >= rateLimit});
    }
  }
  if (!d.Valid) return d;
  d.ResidualSd = ResidualSdOf(s, dof);
  d.HasNoise = NoiseLevel(a, loaded, d.Noise);
  // Example: a residual sd of 1.8 over a noise of 1.5 gives 1.20, shown as res sd / noise 1.20.
  if (d.HasNoise) d.NoiseRatio = d.ResidualSd / d.Noise;
  return d;
}

std::string DiagnosticsText(const Analysis&, const KineticDiagnostics& d) {
  if (!d.Valid) return {};
  std::string text;
  char buffer[96];
  if (d.HasCorrelation) {
    std::snprintf(buffer, sizeof buffer, "ka-kd correlation %.2f", d.KaKdCorrelation);
    text = buffer;
  }
  if (!d.AtBound.empty()) {
    if (!text.empty()) text += "; ";
    text += "at a bound:";
    // At most three bound parameters are named, with curves numbered from 1. Five would show three
    // followed by "and 2 more".
    const size_t shown = std::min<size_t>(d.AtBound.size(), 3);
    for (size_t i = 0; i < shown; ++i) {
      const BoundParameter& p = d.AtBound[i];
      text += std::string(i ? ", " : " ") + BlockShortName(p.Block) + " (" +
              std::to_string(p.Curve + 1) + ")" + (p.AtUpper ? " max" : " 0");
    }
    if (d.AtBound.size() > shown)
      text += " and " + std::to_string(d.AtBound.size() - shown) + " more";
  }
  if (d.HasNoise) {
    if (!text.empty()) text += "; ";
    std::snprintf(buffer, sizeof buffer, "res sd / noise %.2f", d.NoiseRatio);
    text += buffer;
  }
  return text;
}

void UpdateKineticDiagnostics(Analysis& a) {
  KineticsPage& page = a.Page.Kinetics;
  const int fc = KineticsFlowCell(a);
  // The cached flow cell is reset before the early returns, so the cache is not tied to fc when
  // this call does not recompute it.
  page.DiagnosticsFlowCell = 0;
  if (page.Settings(fc).KineticModel == 0) {
    page.DiagnosticsLabel.clear();
    return;
  }
  // While a fit without a display prepares, nobody reads the label, and the records' sums
  // are not yet those of the constants: the fit's end works it out.
  if (page.StatisticsDeferred) return;
  page.Diagnostics = ComputeKineticDiagnostics(a, fc);
  page.DiagnosticsFlowCell = fc;
  page.DiagnosticsLabel = DiagnosticsText(a, page.Diagnostics);
}

KineticDiagnostics ShownKineticDiagnostics(const Analysis& a, int fc) {
  const KineticsPage& page = a.Page.Kinetics;
  return page.DiagnosticsFlowCell == fc ? page.Diagnostics : ComputeKineticDiagnostics(a, fc);
}

}  // namespace delvorin
