// The texts of a model comparison as the window's table, the printed report and the batch
// summary show them: one row per model, the F tests of the nested pairs beside the larger
// model, and the verdict.
#pragma once

#include <string>
#include <vector>

#include "core/plot/table_text.h"

namespace delvorin {

struct FlowCellComparison;

// The column titles: model, free parameters, chi-square, residual sd, residual sd / noise,
// AICc, ΔAICc, BIC and the F tests.
std::vector<std::string> ComparisonColumnTitles();

// The cells of row i (a model) under those titles. A model whose fit did not end "Fit OK"
// shows its chi-square only; an F test where the simpler model lies on the boundary of the
// larger one is marked "≈" (its p-value is approximate).
std::vector<std::string> ComparisonRowCells(const FlowCellComparison& c, int i);

// The verdict line: the simplest model within ΔAICc 2 of the best, and the over-fits (a more
// complex model with a lower AICc whose extra parameters the data leave open).
std::string ComparisonVerdict(const FlowCellComparison& c);

// "Model comparison: " + the flow cell's ligand name, the rows under the titles; the verdict
// goes below it as a note.
TableText ComparisonReportTable(const FlowCellComparison& c, const std::string& ligand);

}  // namespace delvorin
