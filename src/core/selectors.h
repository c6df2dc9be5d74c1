// The flow-cell and analyte selectors of the tool bar filter what the graphs show by
// marking curves CurveNotShown.
#pragma once

#include "core/curve_store.h"

namespace delvorin {

// fcChoice: 0 all flow cells, else the flow cell shown. analyteChoice: 0 all analytes, else
// the analyte shown. referenceFlowCell: the reference flow cell while reference subtraction
// is on (0 otherwise); its curves count as not shown in slots 5..9.
void MarkShownCurves(CurveStore& store, int fcChoice, int analyteChoice, int referenceFlowCell);

class Analysis;
// One of the two selectors changed: the curves are marked from their choices and the
// result stage runs again.
void SelectorChange(Analysis& a);
// Marks the curves of every slot from the two selectors' choices.
void MarkSelectedCurves(Analysis& a);
// The reference flow cell while reference subtraction is on, else 0.
int ReferenceFlowCell(const Analysis& a);

}  // namespace delvorin
