#include "core/selectors.h"

#include "core/flags.h"

namespace delvorin {

void MarkShownCurves(CurveStore& store, int fcChoice, int analyteChoice, int referenceFlowCell) {
  const CurveInfo& info = store.Info();
  for (int k = StageRaw; k <= StageBound; ++k) {
    StageBuffer& s = store.Slot(k);
    if (!s.Allocated()) continue;
    for (int c = 0; c < s.CurveCount; ++c) {
      const auto cc = static_cast<size_t>(c);
      const int r = s.RawCurve[cc];
      if (r < 0 || static_cast<size_t>(r) >= info.FlowCell.size()) continue;
      const int fc = info.FlowCell[static_cast<size_t>(r)];
      const int analyte = info.Analyte[static_cast<size_t>(r)];
      bool shown =
          (fcChoice == 0 || fc == fcChoice) && (analyteChoice == 0 || analyte == analyteChoice);
      if (k >= StageReference && referenceFlowCell != 0 && fc == referenceFlowCell) shown = false;
      s.CurveFlags[cc] = SetBits(s.CurveFlags[cc], CurveNotShown, !shown);
    }
  }
}

}  // namespace delvorin
