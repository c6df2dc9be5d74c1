// What an analyte's affinity results may claim: a fit of its parameters that did not end
// "Fit OK" leaves values without sds (and no percentages); a value whose 95 % interval is
// open on a side is only that limit.
#include <string>

#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/kinetics/kinetic_texts.h"
#include "core/stages/affinity.h"
#include "fit/fit_status.h"
#include "fit/interval_text.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// Converts an int index for the vector and span subscripts below.
size_t At(int i) {
  return static_cast<size_t>(i);
}

// Analytes are numbered from 1, and AnalyteFits[0] belongs to analyte 1. Analyte 0 (the printed
// header) or a number past the list gives null.
const AffinityCellSettings::AnalyteFit* FitOf(const AffinityCellSettings& cell, int analyte) {
  if (analyte < 1 || At(analyte) > cell.AnalyteFits.size()) return nullptr;
  return &cell.AnalyteFits[At(analyte - 1)];
}

// The interval of a site's Rmax: its own where local, the flow cell's where it is shared.
const ParameterInterval* RmaxInterval(const AffinityCellSettings& cell,
                                      const AffinityCellSettings::AnalyteFit* fit, int site,
                                      bool local) {
  // Ci holds KD and Rmax of site 1 at 0 and 1, and those of site 2 at 2 and 3. A shared Rmax has
  // an interval only while the global Rmax is fitted; a fixed one has none.
  if (!local) return cell.GlobalRmaxFitted ? &cell.GlobalRmaxCi : nullptr;
  return fit ? &fit->Ci[At(site == 0 ? 1 : 3)] : nullptr;
}

// "---" stands for "nothing to show", so it counts like an empty text.
bool Shown(const std::string& text) {
  return !text.empty() && text != "---";
}

}  // namespace

void ApplyAffinityFitState(const Analysis& a, int fc, int analyte, int q, AffinityTexts& t) {
  // Without a successful fit or a record there is nothing to adjust. Status is set only when a fit
  // was asked for; otherwise Converged keeps its default of true.
  if (!t.Fitted || q < 0) return;
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
  const AffinityCellSettings::AnalyteFit* fit = FitOf(cell, analyte);
  if (fit && fit->Fitted) {
    t.Status = std::string(FitStatusText(fit->Status));
    t.Converged = fit->Status == FitOk;
  }
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  const auto x = out.X(q);
  const auto y = out.Y(q);
  const auto in = out.PointFlags(q);
  const bool noUnits = a.Page.Affinity.KdNoUnits;
  const IntervalEndText kdEnd = [&](double v, int digits) {
    return KDEndText(v, digits, noUnits, a.ConcentrationUnit);
  };
  for (int s = 0; s < (t.TwoSites ? 2 : 1); ++s) {
    const auto site = At(s);
    // PointFlags columns 5 and 7 carry the local bit of site 1 and site 2.
    const bool local = (in[At(s == 0 ? 5 : 7)] & kRecordLocal) != 0;
    // Where the fit stopped early, KD comes from X[1] or X[6], and a local Rmax from Y[1] or Y[6]
    // undone of normalisation. Example: Y[1] = 50 with factor Y[8] = 0.5 shows 100. The sd of 0
    // shows no sd.
    if (!t.Converged) {
      const double kd = x[At(s == 0 ? 1 : 6)];
      t.Kd[site] = noUnits ? FormatConcentrationExp(kd) : ConcentrationText(a, kd);
      if (local) {
        const bool normalised = (in[8] & kRecordNormalised) && y[8] > 0;
        t.Rmax[site] = FormatWithSd(0, y[At(s == 0 ? 1 : 6)] / (normalised ? y[8] : 1.0));
      }
      // A percentage is replaced only where one was shown, so "---" stays.
      if (Shown(t.Percent[site])) t.Percent[site] = kNotDetermined;
      continue;
    }
    if (fit) {
      const ParameterInterval& kdCi = fit->Ci[At(s == 0 ? 0 : 2)];
      t.KdCi[site] = IntervalText(kdCi, kdEnd);
      // A KD interval open on a side makes the KD text that interval, and its percentage cannot be
      // determined.
      if (kdCi.Computed && !BothEndsDetermined(kdCi)) {
        t.Kd[site] = t.KdCi[site];
        if (Shown(t.Percent[site])) t.Percent[site] = kNotDetermined;
      }
    }
    const ParameterInterval* rmaxCi = RmaxInterval(cell, fit, s, local);
    // No interval exists for a fixed global Rmax, or for a local one without a fit record.
    if (!rmaxCi) continue;
    t.RmaxCi[site] = IntervalText(*rmaxCi);
    if (rmaxCi->Computed && !BothEndsDetermined(*rmaxCi)) t.Rmax[site] = t.RmaxCi[site];
  }
}

std::string ShownAffinityText(const Analysis& a, const std::string& value,
                              const std::string& interval) {
  return a.Page.Affinity.ShowIntervals && !interval.empty() ? interval : value;
}

}  // namespace delvorin
