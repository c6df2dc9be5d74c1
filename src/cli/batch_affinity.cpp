#include "cli/batch_affinity.h"

#include "cli/batch_kinetics.h"
#include "cli/json_writer.h"
#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "core/stages/affinity.h"
#include "core/stages/affinity_limits.h"
#include "fit/interval_text.h"

namespace delvorin {

namespace {

// The interval, its text, the white-noise sd and whether the data determine one value.
void WriteIntervalOf(const std::string& key, const ParameterInterval& ci, double sdAsymptotic,
                     const std::string& ciText, bool converged, JsonWriter& json) {
  json.Number(key + "SdAsymptotic", sdAsymptotic);
  WriteInterval(key + "Ci", converged ? ci : ParameterInterval{}, json);
  json.String(key + "CiText", converged ? ciText : std::string());
  json.Bool(key + "Determined", converged && (ci.Computed == 0 || BothEndsDetermined(ci)));
}

void WriteSite(const Analysis& a, int fc, int q, int site, const AffinityTexts& texts,
               JsonWriter& json) {
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  const auto x = out.X(q);
  const auto y = out.Y(q);
  const auto in = out.PointFlags(q);
  const std::string n = std::to_string(site + 1);
  const auto s = static_cast<size_t>(site);
  const bool normalised = (in[8] & kRecordNormalised) && y[8] > 0;
  json.Number("kd" + n, x[site == 0 ? 1 : 6]);
  json.Number("kd" + n + "Sd", x[site == 0 ? 2 : 7]);
  json.String("kd" + n + "Text", texts.Kd[s]);
  json.Number("rmax" + n, y[site == 0 ? 1 : 6] / (normalised ? y[8] : 1.0));
  json.Number("rmax" + n + "Sd", y[site == 0 ? 2 : 7]);
  json.String("rmax" + n + "Text", texts.Rmax[s]);
  const bool local = (in[site == 0 ? 5 : 7] & kRecordLocal) != 0;
  json.Bool("rmax" + n + "Local", local);
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
  const int g = in[2];
  const AffinityCellSettings::AnalyteFit none;
  const AffinityCellSettings::AnalyteFit& fit =
      g >= 1 && static_cast<size_t>(g) <= cell.AnalyteFits.size()
          ? cell.AnalyteFits[static_cast<size_t>(g - 1)]
          : none;
  const size_t kdAt = site == 0 ? 0 : 2;
  WriteIntervalOf("kd" + n, fit.Ci[kdAt], fit.SdAsymptotic[kdAt], texts.KdCi[s], texts.Converged,
                  json);
  if (local)
    WriteIntervalOf("rmax" + n, fit.Ci[kdAt + 1], fit.SdAsymptotic[kdAt + 1], texts.RmaxCi[s],
                    texts.Converged, json);
  else
    WriteIntervalOf("rmax" + n, cell.GlobalRmaxFitted ? cell.GlobalRmaxCi : ParameterInterval{},
                    cell.GlobalRmaxSdAsymptotic, texts.RmaxCi[s], texts.Converged, json);
  if (!a.Page.Affinity.Settings(fc).CalcBound || texts.Percent[s] == "---") return;
  const double shown = x[site == 0 ? 4 : 5];
  if (shown > 0) {
    json.Number("percentBound", PercentBound(a, fc, shown));
    json.Number("percentBoundSd", PercentBoundSd(a, fc, shown, x[site == 0 ? 2 : 7]));
  }
  json.String("percentBoundText", texts.Percent[s]);
}

}  // namespace

void WriteAffinity(const Analysis& a, JsonWriter& json) {
  json.BeginArray("affinity");
  const CompoundPage& compound = a.Page.Compound;
  for (int fc = 1; fc <= 4 && a.Store.Slot(StageAffinity).Allocated(); ++fc) {
    if (!a.Page.Affinity.Settings(fc).AffinityFitOn) continue;
    for (int g = 1; g <= compound.AnalyteCount(); ++g) {
      const int q = FirstAffinityRecord(a, fc, g);
      if (q < 0) continue;
      const AffinityTexts texts = AnalyteAffinityTexts(a, fc, g);
      json.BeginObject();
      json.Integer("flowCell", fc);
      json.Integer("analyte", g);
      json.String("name", compound.AnalyteName(g));
      json.Bool("fitted", texts.Fitted);
      if (texts.Fitted) {
        json.Bool("converged", texts.Converged);
        if (texts.Status.empty())
          json.Null("status");
        else
          json.String("status", texts.Status);
        // What the fit cannot claim: a KD shown as a limit, responses still changing.
        const AffinityLimits limits = AnalyteAffinityLimits(a, fc, g);
        json.Bool("atLimit", limits.AtLimit[0] || limits.AtLimit[1]);
        json.Bool("steadyState", limits.Changing == 0);
        // The capacity the flow cell's analytes share, with its interval.
        const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
        json.Number("globalRmax", cell.GlobalRmax);
        json.Number("globalRmaxSd", cell.GlobalRmaxFitted ? cell.GlobalRmaxSd : 0.0);
        WriteIntervalOf("globalRmax", cell.GlobalRmaxCi, cell.GlobalRmaxSdAsymptotic,
                        IntervalText(cell.GlobalRmaxCi), true, json);
        WriteSite(a, fc, q, 0, texts, json);
        if (texts.TwoSites) WriteSite(a, fc, q, 1, texts, json);
      }
      json.EndObject();
    }
  }
  json.EndArray();
}

}  // namespace delvorin
