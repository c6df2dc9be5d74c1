/*
 * Finds which of flow cells 1 to 4 hold loaded curves and which hold sample curves, and moves the
 * Affinity and Kinetics tabs onto a sample flow cell. HasSampleCurves is the test.
 * FirstSampleFlowCell tries it on each flow cell in turn, then falls back on the run's flow cells.
 * Both Open functions pass that answer to ChooseTab, which runs the tab's own handler as a click
 * would; an answer of 0 leaves the tabs as they are.
 */
#include "core/pages/sample_flow_cells.h"

#include "core/analysis.h"
#include "core/flags.h"
#include "core/kinetics/kinetics_page.h"
#include "core/scheme.h"
#include "core/stages/affinity_page.h"
#include "core/stages/reference.h"

namespace delvorin {

namespace {

bool OnRunsFlowCell(int fc) {
  return fc >= 1 && fc <= 4;
}

// Moves a page's tab to flow cell fc through the tab's own handler, as a click would, with
// the controls held, then fills the page's controls with that flow cell's settings (a script
// that sets them next must find the flow cell's own values there).
void ChooseTab(Analysis& a, ListBox& tabs, int fc, void (*handler)(Analysis&),
               void (*show)(Analysis&)) {
  // Flow cell 1 is tab 0. A flow cell beyond the tab list, or the tab already chosen, returns
  // early, so the handler never runs for a tab that stays.
  const int index = fc - 1;
  if (index < 0 || index >= static_cast<int>(tabs.Items.size()) || tabs.ItemIndex == index) return;
  tabs.ItemIndex = index;
  // The earlier UpdatingControls is put back rather than cleared, so a caller that already held
  // the controls still holds them afterwards.
  const bool updating = a.UpdatingControls;
  a.UpdatingControls = true;
  handler(a);
  if (a.DataLoaded) show(a);
  a.UpdatingControls = updating;
}

}  // namespace

std::array<bool, 4> FlowCellsOfRun(const Analysis& a) {
  const CurveStore& store = a.Store;
  const StageBuffer& raw = store.Raw();
  // Without data every flow cell counts as present.
  if (!a.DataLoaded || !raw.Allocated() || raw.CurveCount == 0) return {true, true, true, true};
  std::array<bool, 4> present{};
  const CurveInfo& info = store.Info();
  // The loop stops at the shorter of the curve count and the flow-cell list, and flow-cell numbers
  // outside 1 to 4 are skipped.
  for (int c = 0; c < raw.CurveCount && static_cast<size_t>(c) < info.FlowCell.size(); ++c) {
    const int fc = info.FlowCell[static_cast<size_t>(c)];
    if (OnRunsFlowCell(fc)) present[static_cast<size_t>(fc - 1)] = true;
  }
  return present;
}

bool HasSampleCurves(Analysis& a, int fc) {
  if (!a.DataLoaded || !OnRunsFlowCell(fc) || fc == CheckedReferenceFlowCell(a)) return false;
  const StageBuffer& raw = a.Store.Raw();
  for (int c = 0; c < raw.CurveCount; ++c) {
    const auto i = static_cast<size_t>(c);
    if (i >= a.Store.Info().FlowCell.size() || a.Store.Info().FlowCell[i] != fc) continue;
    if (IsHidden(raw.CurveFlags[i])) continue;
    // Only a concentration above 0 makes a sample; 0 and negative values do not.
    if (ConcentrationOfCurve(a, c) > 0) return true;
  }
  return false;
}

int FirstSampleFlowCell(Analysis& a) {
  if (!a.DataLoaded || !a.Store.Raw().Allocated() || a.Store.Raw().CurveCount == 0) return 0;
  for (int fc = 1; fc <= 4; ++fc)
    if (HasSampleCurves(a, fc)) return fc;
  // Example: reference 1, curves on flow cells 1 and 2, none with an amount: this loop gives 2.
  // With curves only on flow cell 1, the loop below gives 1.
  const std::array<bool, 4> present = FlowCellsOfRun(a);
  const int reference = CheckedReferenceFlowCell(a);
  for (int fc = 1; fc <= 4; ++fc)
    if (present[static_cast<size_t>(fc - 1)] && fc != reference) return fc;
  for (int fc = 1; fc <= 4; ++fc)
    if (present[static_cast<size_t>(fc - 1)]) return fc;
  return 0;
}

void OpenOnFirstSampleFlowCell(Analysis& a) {
  const int fc = FirstSampleFlowCell(a);
  if (fc == 0) return;
  ChooseTab(a, a.Page.Affinity.FitFcTab, fc, FitFcTabChange, FitPageShow);
  ChooseTab(a, a.Page.Kinetics.KinFcTab, fc, KinFcTabChange, KineticsPageShow);
}

void OpenPageOnSampleFlowCell(Analysis& a, PageId page) {
  if (page != PageId::Affinity && page != PageId::Kinetics) return;
  const bool affinity = page == PageId::Affinity;
  const int shown = affinity ? a.Page.Affinity.FlowCell() : a.Page.Kinetics.FlowCell();
  if (HasSampleCurves(a, shown)) return;
  const int fc = FirstSampleFlowCell(a);
  // A tab already on the answer, or 0 for nothing loaded, is left unchanged.
  if (fc == 0 || fc == shown) return;
  if (affinity)
    ChooseTab(a, a.Page.Affinity.FitFcTab, fc, FitFcTabChange, FitPageShow);
  else
    ChooseTab(a, a.Page.Kinetics.KinFcTab, fc, KinFcTabChange, KineticsPageShow);
}

}  // namespace delvorin
