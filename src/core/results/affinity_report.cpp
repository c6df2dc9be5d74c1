/*
 * Gathers the affinity report rows. For each flow cell whose fit is on, and each analyte with a
 * first record in the affinity slot, it reads the status texts. Fitted rows then get limits, the
 * shared Rmax, the group's fit statistics, and one or two sites. Each site reads KD and Rmax from
 * fixed point positions of the record and its intervals from the analyte group's fit.
 * SetAffinityInterval blanks those intervals unless the fit converged.
 */
#include "core/results/affinity_report.h"

#include <cmath>

#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "core/stages/affinity.h"
#include "core/stages/affinity_limits.h"
#include "fit/interval_text.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// The interval part of a fitted number: none, and not determined, unless the fit converged.
void SetAffinityInterval(AffinityValue& v, const ParameterInterval& ci, double sdAsymptotic,
                         const std::string& ciText, bool converged) {
  v.SdAsymptotic = sdAsymptotic;
  v.Ci = converged ? ci : ParameterInterval{};
  v.CiText = converged ? ciText : std::string();
  // With no interval computed, a converged value counts as determined.
  v.Determined = converged && (ci.Computed == 0 || BothEndsDetermined(ci));
}

AffinitySiteReport SiteOf(const Analysis& a, int fc, int q, int site, const AffinityTexts& texts) {
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  const auto x = out.X(q);
  const auto y = out.Y(q);
  const auto in = out.PointFlags(q);
  const auto s = static_cast<size_t>(site);
  // Dividing by y[8] happens only when the record is flagged normalised and y[8] is positive, so a
  // zero factor is never a divisor.
  const bool normalised = (in[8] & kRecordNormalised) && y[8] > 0;
  AffinitySiteReport r;
  // Site 0 reads positions 1 and 2, and site 1 reads positions 6 and 7.
  r.Kd.Value = x[site == 0 ? 1 : 6];
  r.Kd.Sd = x[site == 0 ? 2 : 7];
  r.Kd.Text = texts.Kd[s];
  r.Rmax.Value = y[site == 0 ? 1 : 6] / (normalised ? y[8] : 1.0);
  r.Rmax.Sd = y[site == 0 ? 2 : 7];
  r.Rmax.Text = texts.Rmax[s];
  r.RmaxLocal = (in[site == 0 ? 5 : 7] & kRecordLocal) != 0;
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
  // in[2] holds the 1-based group number. An out-of-range group falls back to a default
  // AnalyteFit.
  const int g = in[2];
  const AffinityCellSettings::AnalyteFit none;
  const AffinityCellSettings::AnalyteFit& fit =
      g >= 1 && static_cast<size_t>(g) <= cell.AnalyteFits.size()
          ? cell.AnalyteFits[static_cast<size_t>(g - 1)]
          : none;
  // A group's Ci and SdAsymptotic hold KD then Rmax for each site: 0 and 1 for site 0, 2 and 3 for
  // site 1.
  const size_t kdAt = site == 0 ? 0 : 2;
  SetAffinityInterval(r.Kd, fit.Ci[kdAt], fit.SdAsymptotic[kdAt], texts.KdCi[s], texts.Converged);
  // A local Rmax takes the group's interval. The shared one takes the flow cell's interval, which
  // is empty when the global Rmax was not fitted.
  if (r.RmaxLocal)
    SetAffinityInterval(r.Rmax, fit.Ci[kdAt + 1], fit.SdAsymptotic[kdAt + 1], texts.RmaxCi[s],
                        texts.Converged);
  else
    SetAffinityInterval(r.Rmax, cell.GlobalRmaxFitted ? cell.GlobalRmaxCi : ParameterInterval{},
                        cell.GlobalRmaxSdAsymptotic, texts.RmaxCi[s], texts.Converged);
  // "---" marks a table cell without a percent, so the site stays without percent fields.
  if (!cell.CalcBound || texts.Percent[s] == "---") return r;
  r.HasPercentText = true;
  r.PercentText = texts.Percent[s];
  const double shown = x[site == 0 ? 4 : 5];
  // A number is computed only for a positive KD; otherwise just the text is kept.
  if (shown > 0) {
    r.HasPercent = true;
    r.Percent = PercentBound(a, fc, shown);
    r.PercentSd = PercentBoundSd(a, fc, shown, x[site == 0 ? 2 : 7]);
  }
  return r;
}

// The fitted part of a row: the limits, the shared Rmax, the sites and the group's fit.
void FillFittedRow(const Analysis& a, int q, const AffinityTexts& texts, AffinityRowReport& r) {
  const int fc = r.FlowCell;
  const AffinityLimits limits = AnalyteAffinityLimits(a, fc, r.Analyte);
  r.AtLimit = limits.AtLimit[0] || limits.AtLimit[1];
  r.SteadyState = limits.Changing == 0;
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
  r.GlobalRmaxFitted = cell.GlobalRmaxFitted;
  r.GlobalRmax.Value = cell.GlobalRmax;
  r.GlobalRmax.Sd = cell.GlobalRmaxFitted ? cell.GlobalRmaxSd : 0.0;
  // The shared Rmax always passes converged as true, so its interval is kept whatever the group
  // fits did.
  SetAffinityInterval(r.GlobalRmax, cell.GlobalRmaxCi, cell.GlobalRmaxSdAsymptotic,
                      IntervalText(cell.GlobalRmaxCi), true);
  r.TwoSites = texts.TwoSites;
  r.Sites[0] = SiteOf(a, fc, q, 0, texts);
  if (texts.TwoSites) r.Sites[1] = SiteOf(a, fc, q, 1, texts);
  const auto g = static_cast<size_t>(r.Analyte);
  // An analyte number outside the fits leaves the statistics at 0.
  if (g >= 1 && g <= cell.AnalyteFits.size()) {
    const AffinityCellSettings::AnalyteFit& fit = cell.AnalyteFits[g - 1];
    r.ChiSquare = fit.ChiSquare;
    r.ResidualSd = fit.ResidualSd;
    r.Injections = fit.Injections;
    r.Responses = fit.Responses;
  }
}

}  // namespace

std::vector<AffinityRowReport> CollectAffinity(const Analysis& a) {
  std::vector<AffinityRowReport> rows;
  const CompoundPage& compound = a.Page.Compound;
  const BoundPage& bound = a.Page.Bound;
  // Without an allocated affinity slot the loop never runs, so no rows come back.
  for (int fc = 1; fc <= 4 && a.Store.Slot(StageAffinity).Allocated(); ++fc) {
    if (!a.Page.Affinity.Settings(fc).AffinityFitOn) continue;
    for (int g = 1; g <= compound.AnalyteCount(); ++g) {
      const int q = FirstAffinityRecord(a, fc, g);
      // A negative q means the flow cell has no record for this analyte.
      if (q < 0) continue;
      const AffinityTexts texts = AnalyteAffinityTexts(a, fc, g);
      AffinityRowReport r;
      r.FlowCell = fc;
      r.Analyte = g;
      r.Name = compound.AnalyteName(g);
      r.Fitted = texts.Fitted;
      r.Converged = texts.Converged;
      r.Status = texts.Status;
      // Window texts that do not parse give NaN.
      r.WindowStart = ParseNumber(bound.StartBoundBox.Text, NAN);
      r.WindowEnd = ParseNumber(bound.StopBoundBox.Text, NAN);
      if (texts.Fitted) FillFittedRow(a, q, texts, r);
      rows.push_back(std::move(r));
    }
  }
  return rows;
}

}  // namespace delvorin
