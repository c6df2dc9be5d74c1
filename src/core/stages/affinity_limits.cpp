/*
 * Derives, from the slot 10 records of one flow cell and analyte, what a steady-state fit may
 * claim: the highest concentration, the top unnormalised response, which Rmax the analyte's own
 * data must fix, which KD is shown as a limit, and how many responses still change.
 * AnalyteAffinityLimits gathers these. StoreKdDisplays writes the shown KDs into X[4] and X[5] of
 * every record, and AffinityLimitWarning and AffinityLimitWarnings turn them into sentences.
 * Whether a global Rmax counts as fitted for one analyte depends on the other analytes' records on
 * the same flow cell, so each result reads the whole flow cell.
 */
#include "core/stages/affinity_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "fit/affinity_fit.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

size_t At(int i) {
  return static_cast<size_t>(i);
}

// The records of slot 10 of the flow cell and analyte whose curves take part.
std::vector<int> AnalyteRecords(const Analysis& a, int fc, int analyte) {
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  const StageBuffer& loaded = a.Store.Raw();
  std::vector<int> records;
  for (int q = 0; q < out.CurveCount; ++q) {
    const auto in = out.PointFlags(q);
    if (in[3] != fc || in[2] != analyte) continue;
    const int raw = out.RawCurve[At(q)];
    if (raw >= 0 && raw < loaded.CurveCount && IsExcluded(loaded.CurveFlags[At(raw)])) continue;
    records.push_back(q);
  }
  return records;
}

// What the record's values were multiplied by to show them as a percentage of Rmax.
double NormalisationOf(const StageBuffer& out, int q) {
  // Y[8] is divided out only when the normalised bit is set and the factor is positive. Otherwise
  // the factor 1 leaves the value as it is.
  const double factor = out.Y(q)[8];
  return (out.PointFlags(q)[8] & kRecordNormalised) && factor > 0 ? factor : 1.0;
}

// The largest response of an analyte on the flow cell, unnormalised.
double TopResponseOf(const Analysis& a, const std::vector<int>& records) {
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  double top = 0;
  // Starting at 0 means an analyte whose responses are all negative has a top of 0, which later
  // disables the steady-state check.
  for (const int q : records) top = std::max(top, out.Y(q)[0] / NormalisationOf(out, q));
  return top;
}

// Whether another analyte of the flow cell whose site 1 shares the global Rmax reaches half
// of it: that analyte's plateau then fixes the Rmax the others are fitted with.
bool GlobalRmaxReachedElsewhere(const Analysis& a, int fc, int analyte, double rmax) {
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  for (int g = 1; g <= a.Page.Compound.AnalyteCount(); ++g) {
    if (g == analyte) continue;
    const std::vector<int> records = AnalyteRecords(a, fc, g);
    if (records.empty() || (out.PointFlags(records.front())[5] & kRecordLocal)) continue;
    if (TopResponseOf(a, records) >= rmax / 2) return true;
  }
  return false;
}

// Whether the analyte's own data have to fix a site's Rmax: a fitted local Rmax, or the
// fitted global one unless another analyte's plateau fixes it.
bool SiteRmaxFitted(const Analysis& a, int fc, int analyte, int bits, double rmax) {
  // A local Rmax follows its own fitted bit. A shared one needs the flow cell's switch on and no
  // other analyte's plateau.
  if (bits & kRecordLocal) return (bits & kRecordFitted) != 0;
  return a.Page.Affinity.Settings(fc).GlobalRmaxFitted &&
         !GlobalRmaxReachedElsewhere(a, fc, analyte, rmax);
}

void CheckSteadyState(const StageBuffer& out, const std::vector<int>& records, AffinityLimits& l) {
  // The negated comparison also stops on NaN. Without a positive top, no response can be judged.
  if (!(l.TopResponse > 0)) return;
  for (const int q : records) {
    // The relative change is |Y[3]| / response. Example: top 200, response 15 is below the floor
    // of 20 and skipped; response 80 with Y[3] = 12 gives 0.15 > 0.1 and counts.
    const double response = out.Y(q)[0] / NormalisationOf(out, q);
    if (response < kSteadyStateFloor * l.TopResponse) continue;
    const double change = std::fabs(out.Y(q)[3]) / response;
    if (!(change > kSteadyStateChange)) continue;
    ++l.Changing;
    l.LargestChange = std::max(l.LargestChange, change);
  }
}

std::string Number(double value) {
  return FormatByMagnitude(value);
}

// "KD above the highest concentration (3.55uM) and top response 87.2 below half of Rmax
// 218" for a site shown as a limit.
std::string LimitReasons(const AffinityLimits& l, int site) {
  const char* kd = site == 0 ? "KD" : "KD2";
  if (!l.RmaxFitted[site])  // Rmax is known, KD lies far beyond the data
    return std::string(kd) + " above 100 times the highest concentration (" +
           FormatConcentration(l.HighestConcentration) + ")";
  std::string text;
  if (l.KdAbove[site])
    text = std::string(kd) + " above the highest concentration (" +
           FormatConcentration(l.HighestConcentration) + ")";
  // The half-Rmax reason belongs to site 1 only, matching TopBelowHalfRmax, which is set only for
  // a one-site fit.
  if (site == 0 && l.TopBelowHalfRmax) {
    if (!text.empty()) text += " and ";
    text += "top response " + Number(l.TopResponse) + " below half of Rmax " + Number(l.Rmax);
  }
  return text;
}

}  // namespace

AffinityLimits AnalyteAffinityLimits(const Analysis& a, int fc, int analyte) {
  AffinityLimits l;
  const StageBuffer& out = a.Store.Slot(StageAffinity);
  // An unallocated slot or an analyte without records leaves Fitted false, which every caller
  // checks before using the rest.
  if (!out.Allocated()) return l;
  const std::vector<int> records = AnalyteRecords(a, fc, analyte);
  if (records.empty()) return l;
  for (const int q : records)
    l.HighestConcentration = std::max(l.HighestConcentration, out.X(q)[0]);
  l.TopResponse = TopResponseOf(a, records);
  const int first = records.front();
  const auto x = out.X(first);
  const auto in = out.PointFlags(first);
  // The first record speaks for the analyte: column 4 holds the KD fit bit, and column 6 holds the
  // second site's.
  l.Fitted = (in[4] & kRecordFitted) != 0;
  if (!l.Fitted) return l;
  const bool twoSites = (in[6] & kRecordFitted) != 0;
  // Rmax of each site comes from Y[1] and Y[6], unnormalised so it compares with TopResponse.
  l.Rmax = out.Y(first)[1] / NormalisationOf(out, first);
  const double rmax2 = out.Y(first)[6] / NormalisationOf(out, first);
  l.RmaxFitted[0] = SiteRmaxFitted(a, fc, analyte, in[5], l.Rmax);
  l.RmaxFitted[1] = twoSites && SiteRmaxFitted(a, fc, analyte, in[7], rmax2);
  l.TopBelowHalfRmax = !twoSites && l.RmaxFitted[0] && l.TopResponse < l.Rmax / 2;
  const double cmax = l.HighestConcentration;
  const double kd[2] = {x[1], x[6]};
  for (int s = 0; s < 2; ++s) {
    // An unused second site keeps its plain display and is never at a limit. Example: cmax 3.55uM,
    // fitted Rmax, KD 5uM gives Shown = -3.55uM and AtLimit.
    const bool site = s == 0 || twoSites;
    l.KdAbove[s] = site && l.RmaxFitted[s] && kd[s] > cmax;
    const bool notReached = l.KdAbove[s] || (s == 0 && l.TopBelowHalfRmax);
    l.Shown[s] = site ? LimitedKdDisplay(kd[s], cmax, l.RmaxFitted[s], notReached)
                      : KdDisplayOf(kd[s], cmax);
    l.AtLimit[s] = site && l.Shown[s] < 0;
  }
  CheckSteadyState(out, records, l);
  return l;
}

double LimitedKdDisplay(double kd, double cmax, bool rmaxFitted, bool notReached) {
  // The highest concentration must be positive to serve as the limit; otherwise KdDisplayOf
  // decides.
  if (rmaxFitted && notReached && cmax > 0) return -cmax;
  return KdDisplayOf(kd, cmax);
}

// Every record of an analyte gets the same pair. Analytes without a fitted KD keep whatever X[4]
// and X[5] held.
void StoreKdDisplays(Analysis& a, int fc) {
  StageBuffer& out = a.Store.Slot(StageAffinity);
  for (int g = 1; g <= a.Page.Compound.AnalyteCount(); ++g) {
    const AffinityLimits l = AnalyteAffinityLimits(a, fc, g);
    if (!l.Fitted) continue;
    for (const int q : AnalyteRecords(a, fc, g)) {
      auto x = out.X(q);
      x[4] = l.Shown[0];
      x[5] = l.Shown[1];
    }
  }
}

std::string AffinityLimitWarning(const Analysis& a, int fc, const std::string& prefix) {
  const CompoundPage& compound = a.Page.Compound;
  std::string text;
  // Each reason becomes a sentence ending in a period, joined to the previous one by a space.
  auto sentence = [&text](const std::string& s) {
    if (!text.empty()) text += " ";
    text += s + ".";
  };
  for (int g = 1; g <= compound.AnalyteCount(); ++g) {
    const AffinityLimits l = AnalyteAffinityLimits(a, fc, g);
    if (!l.Fitted) continue;
    const std::string name = prefix + compound.AnalyteName(g) + ": ";
    for (int s = 0; s < 2; ++s)
      if (l.AtLimit[s])
        sentence(name + LimitReasons(l, s) + ", so " + (s == 0 ? "KD" : "KD2") +
                 " is shown as a limit");
    if (l.Changing > 0) {
      char change[64];
      // The share is printed as a whole percentage. Example: 0.153 gives "15%".
      std::snprintf(change, sizeof change, "%.0f%%", 100 * l.LargestChange);
      sentence(name + std::to_string(l.Changing) +
               (l.Changing == 1 ? " response still changes" : " responses still change") +
               " in the Bound window (by up to " + change + "): not at steady state");
    }
  }
  return text;
}

std::string AffinityLimitWarnings(const Analysis& a) {
  std::string text;
  // Flow cells 1 to 4. Cells whose fit is off, or that have nothing to say, add no text.
  for (int fc = 1; fc <= 4; ++fc) {
    if (!a.Page.Affinity.Settings(fc).AffinityFitOn) continue;
    const std::string cell = AffinityLimitWarning(a, fc, "Fc" + std::to_string(fc) + " ");
    if (cell.empty()) continue;
    text += (text.empty() ? "" : " ") + cell;
  }
  return text;
}

}  // namespace delvorin
