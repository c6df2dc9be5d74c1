/*
 * Marks every curve of each allocated stage slot, from the raw stage to the bound stage, as shown
 * or not shown according to the flow-cell and analyte choices. Each slot curve is matched to its
 * loaded curve through RawCurve before its flow cell and analyte are read. From the reference
 * stage on, while reference subtraction is on, the curves of the reference flow cell are also not
 * shown. A selector change redoes the marks and reruns the pipeline from the result stage.
 */
#include "core/selectors.h"

#include "core/analysis.h"
#include "core/flags.h"
#include "core/stages/reference.h"

namespace delvorin {

void MarkShownCurves(CurveStore& store, int fcChoice, int analyteChoice, int referenceFlowCell) {
  const CurveInfo& info = store.Info();
  for (int k = StageRaw; k <= StageBound; ++k) {
    StageBuffer& s = store.Slot(k);
    if (!s.Allocated()) continue;
    for (int c = 0; c < s.CurveCount; ++c) {
      const auto cc = static_cast<size_t>(c);
      const int r = s.RawCurve[cc];
      // A slot curve with no valid loaded curve keeps its flags as they were.
      if (r < 0 || static_cast<size_t>(r) >= info.FlowCell.size()) continue;
      const int fc = info.FlowCell[static_cast<size_t>(r)];
      const int analyte = info.Analyte[static_cast<size_t>(r)];
      bool shown =
          (fcChoice == 0 || fc == fcChoice) && (analyteChoice == 0 || analyte == analyteChoice);
      // Only stages at or after the reference stage drop the reference flow cell; earlier slots
      // still show it.
      if (k >= StageReference && referenceFlowCell != 0 && fc == referenceFlowCell) shown = false;
      s.CurveFlags[cc] = SetBits(s.CurveFlags[cc], CurveNotShown, !shown);
    }
  }
}

}  // namespace delvorin

namespace delvorin {

int ReferenceFlowCell(const Analysis& a) {
  return a.Switch.Reference ? CheckedReferenceFlowCell(a) : 0;
}

void MarkSelectedCurves(Analysis& a) {
  // Item index 0 of either list box means all, as MarkShownCurves reads it.
  MarkShownCurves(a.Store, a.FcListBox.ItemIndex, a.AnalyteListBox.ItemIndex, ReferenceFlowCell(a));
}

void SelectorChange(Analysis& a) {
  // Nothing is marked while there is no data or while controls are being set in code.
  if (!a.DataLoaded || a.Store.Info().Empty() || a.UpdatingControls) return;
  MarkSelectedCurves(a);
  a.RunPipeline(StageResult);
  a.RefreshActivePage();
}

}  // namespace delvorin
