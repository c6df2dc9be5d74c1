/*
 * Finds, for each sample flow cell, the curves whose injection's reference response falls outside
 * the reference responses its calibration was fitted to, and words them as a warning.
 * FindExtrapolatedCurves walks slot p's curves back to their raw curves for flow cell and
 * injection, and reads each injection's reference response from the standards' sample references.
 * CalibratedRange gives each flow cell's fitted range. ExtrapolationWarning then merges flow cells
 * whose range and injections are equal.
 */
#include "core/stages/solvent_extrapolation.h"

#include <algorithm>

#include "core/analysis.h"
#include "core/scheme.h"
#include "core/stages/solvent_internal.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

size_t At(int i) {
  return static_cast<size_t>(i);
}

// The range of the reference responses of the pairs flow cell f's calibration was fitted to.
bool CalibratedRange(const Analysis& a, int f, double& low, double& high) {
  const SolventStandards& st = a.Standards;
  // Without a calibration, low and high are left untouched and the flow cell is skipped.
  if (!st.Calibration[At(f)]) return false;
  const std::vector<Standard>& references = st.Lists[0];
  const std::vector<Standard>& list = st.Lists[At(f)];
  bool any = false;
  // Pairs by position and stops at the shorter list, as the fit pairs them.
  for (size_t i = 0; i < list.size() && i < references.size(); ++i) {
    if (!StandardUsed(a, list[i])) continue;
    const double x = references[i].Value;
    // The first used pair sets both ends. Used references 88, 86, 92 give low 86, high 92.
    low = any ? std::min(low, x) : x;
    high = any ? std::max(high, x) : x;
    any = true;
  }
  // False when every standard is rejected or excluded, even if a calibration exists.
  return any;
}

// "A1-A15, B3": runs of consecutive injections by their first and last cells.
std::string InjectionRuns(const Analysis& a, const std::vector<int>& injections) {
  const int rows = a.Page.Data.Rows();
  auto cell = [rows](int n) { return CellName(InjectionCell(n, rows)); };
  std::string text;
  // Expects the injections sorted and unique, as FindExtrapolatedCurves leaves them. With {0, 1,
  // 2, 5}, the run 0..2 is written "first-last" and 5 alone.
  for (size_t i = 0; i < injections.size();) {
    size_t j = i;
    while (j + 1 < injections.size() && injections[j + 1] == injections[j] + 1) ++j;
    text += (i ? ", " : "") + cell(injections[i]);
    if (j > i) text += "-" + cell(injections[j]);
    i = j + 1;
  }
  return text;
}

}  // namespace

std::vector<ExtrapolatedCurves> FindExtrapolatedCurves(Analysis& a, int p, int reference) {
  std::vector<ExtrapolatedCurves> found;
  const StageBuffer& in = a.Store.Slot(p);
  const CurveInfo& info = a.Store.Info();
  const std::vector<SampleReference>& refs = a.Standards.SampleRefs;
  for (int f = 1; f <= 4; ++f) {
    ExtrapolatedCurves group{f, 0, 0, {}};
    // Skips the reference flow cell and any flow cell without a range; the range is written
    // straight into the group.
    if (f == reference || !CalibratedRange(a, f, group.Low, group.High)) continue;
    for (int c = 0; c < in.CurveCount; ++c) {
      const int raw = in.RawCurve[At(c)];
      // Curves with no raw curve, or of another flow cell, are skipped.
      if (raw < 0 || At(raw) >= info.FlowCell.size() || info.FlowCell[At(raw)] != f) continue;
      const int injection = info.Injection[At(raw)];
      if (ConcentrationOfCurve(a, raw) < 0 || injection < 0 || At(injection) >= refs.size() ||
          !refs[At(injection)].Shown)
        continue;
      const double x = refs[At(injection)].Value;
      // The range is closed: with 86..92, a response of 92 stays in and 93 is reported.
      if (x >= group.Low && x <= group.High) continue;
      group.Injections.push_back(injection);
    }
    std::vector<int>& list = group.Injections;
    // Several curves of one injection leave one entry, and the order lets InjectionRuns find the
    // runs.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    if (!list.empty()) found.push_back(std::move(group));
  }
  return found;
}

std::string ExtrapolationWarning(const Analysis& a, const std::vector<ExtrapolatedCurves>& curves) {
  if (curves.empty()) return {};
  std::string text =
      "Reference response outside the solvent standards', corrected by extrapolation:";
  // Marks the groups already named together with an earlier group.
  std::vector<bool> told(curves.size(), false);
  for (size_t g = 0; g < curves.size(); ++g) {
    if (told[g]) continue;
    const ExtrapolatedCurves& c = curves[g];
    text += std::string(g ? "; " : " ") + "Fc" + std::to_string(c.FlowCell);
    for (size_t h = g + 1; h < curves.size(); ++h) {
      const ExtrapolatedCurves& d = curves[h];
      // Only an exact match of both range ends and the whole injection list merges two flow cells.
      if (d.Low != c.Low || d.High != c.High || d.Injections != c.Injections) continue;
      text += ", Fc" + std::to_string(d.FlowCell);
      told[h] = true;
    }
    // For example, " Fc2, Fc3 (standards 86 to 92): " followed by the runs of cells.
    text += " (standards " + FormatByMagnitude(c.Low) + " to " + FormatByMagnitude(c.High) +
            "): " + InjectionRuns(a, c.Injections);
  }
  return text;
}

}  // namespace delvorin
