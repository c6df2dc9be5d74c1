// Which flow cells a run has, and where the pages with flow-cell tabs (Affinity, Kinetics)
// open: on the first flow cell whose curves are samples, not on an empty reference.
#pragma once

#include <array>

#include "core/page_id.h"

namespace delvorin {

class Analysis;

// Flow cells 1 to 4 at index 0 to 3: whether any loaded curve lies on that flow cell. With
// nothing loaded every flow cell counts (the tabs show as they did before a load).
std::array<bool, 4> FlowCellsOfRun(const Analysis& a);

// The first flow cell (1 to 4) with a sample curve: a curve that is not hidden and whose
// injection has an amount (above 0; blanks and solvent standards are no samples), on a flow
// cell other than the checked reference. Without any such curve, the first flow cell of the
// run other than the reference, else the first of the run; 0 when nothing is loaded.
int FirstSampleFlowCell(Analysis& a);

// Whether flow cell fc (1 to 4) has a sample curve in the sense above.
bool HasSampleCurves(Analysis& a, int fc);

// After a load: both pages' tabs go to the first sample flow cell.
void OpenOnFirstSampleFlowCell(Analysis& a);

// Before the Affinity or Kinetics page is shown: a tab whose flow cell has no sample curve
// gives way to the first sample flow cell (a flow cell the user chose that has samples
// stays). Any other page is left alone.
void OpenPageOnSampleFlowCell(Analysis& a, PageId page);

}  // namespace delvorin
