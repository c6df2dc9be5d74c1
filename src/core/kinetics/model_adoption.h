// The model comparisons of an analysis and the adoption of one of their rows: the flow cell
// takes that model with its fitted values, as one undo step (the control
// "CompareModelsGroup", whose value is the row the flow cell holds).
//
// The analysis keeps the comparisons until it is reset or destroyed; they are not
// part of the method file (a comparison is redone in seconds and belongs to the curves at
// hand).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/control_registry.h"
#include "core/kinetics/model_comparison_run.h"

namespace delvorin {

// A flow cell's comparison and the row it holds.
struct KeptComparison {
  FlowCellComparison Comparison;
  int Held = 0;
  uint64_t HeldDigest = 0;  // the flow cell's fit input while it holds that row
};

// The comparisons an analysis keeps (Analysis::Comparisons), by flow cell.
struct KeptModelComparisons {
  std::map<int, KeptComparison> ByFlowCell;
};

// Keeps flow cell c.FlowCell's comparison in place of an earlier one; the flow cell holds
// row 0, the set-up it was compared from.
const FlowCellComparison& KeepComparison(Analysis& a, FlowCellComparison c);
// The kept comparison of flow cell fc, or null.
const FlowCellComparison* FindComparison(const Analysis& a, int fc);
// The row flow cell fc holds: 0 the set-up compared from, i + 1 the fit of model i; -1
// without a comparison.
int HeldComparisonRow(const Analysis& a, int fc);
// Whether flow cell fc's comparison belongs to its curves and fit settings as they are now
// (nothing changed since it was run or since one of its rows was adopted).
bool ComparisonCurrent(const Analysis& a, int fc);
// Drops every comparison of the analysis (a reset, the analysis going).
void ForgetModelComparisons(Analysis& a);

// Flow cell fc takes row `row` of its comparison (0: back to the set-up compared from).
// Refused (an error text) without a comparison, for a row it does not have, and when the
// flow cell's curves or fit settings changed since: its fits belong to other input.
std::string AdoptComparisonRow(Analysis& a, int fc, int row);

// "CompareModelsGroup": "FC:ROW" as it reads; "ROW" sets the shown flow cell's.
ControlEntry ModelComparisonControl();

}  // namespace delvorin
