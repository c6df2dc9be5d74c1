/*
 * Reads and sets the drift block of the curves of one flow cell, and answers the Drift check.
 * KinDriftCheckClick compares the check with what FlowCellDrifts reads from the records and, only
 * on a difference, rewrites them through SetFlowCellDrift, clears the cell's FitDone and reshows
 * the page.
 */
#include "core/kinetics/kinetics_drift.h"

#include "core/analysis.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_support.h"
#include "fit/drift_terms.h"

namespace delvorin {

bool FlowCellDrifts(const Analysis& a, int fc) {
  const CurveInfo& info = a.Store.Info();
  for (size_t c = 0; c < info.Kinetics.size(); ++c)
    if (FlowCellOf(info, static_cast<int>(c)) == fc && Drifts(info.Kinetics[c])) return true;
  return false;
}

void SetFlowCellDrift(Analysis& a, int fc, bool on) {
  CurveInfo& info = a.Store.Info();
  for (size_t c = 0; c < info.Kinetics.size(); ++c) {
    if (FlowCellOf(info, static_cast<int>(c)) != fc) continue;
    ParameterBlock& b = info.Kinetics[c].Block(BlockDrift);
    // Turning on leaves an already drifting curve's block, value and all, untouched; every other
    // curve starts from an empty block.
    if (on && Drifts(info.Kinetics[c])) continue;
    b = ParameterBlock{};
    if (!on) continue;
    b.Fit = 1;
    // The drift's link target is the curve's own position c.
    b.LinkTarget = static_cast<int32_t>(c);
  }
}

void KinDriftCheckClick(Analysis& a) {
  KineticsPage& page = a.Page.Kinetics;
  const int fc = page.FlowCell();
  const bool on = page.KinDriftCheck.Checked;
  // When the check already matches the records nothing changes, so FitDone stays as it is.
  if (on == FlowCellDrifts(a, fc)) return;
  SetFlowCellDrift(a, fc, on);
  // The fit, made with the other setting, is no longer the flow cell's result.
  page.Settings(fc).FitDone = false;
  a.Tools.SaveMethodEnabled = true;
  // The records and flags are already changed; only the redraw waits while controls update or
  // without data.
  if (a.UpdatingControls || !a.DataLoaded) return;
  KineticsPageShow(a);
  a.host().RepaintGraphs();
}

}  // namespace delvorin
