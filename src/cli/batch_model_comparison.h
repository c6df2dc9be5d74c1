// The model comparisons of a batch run (--compare-models, --adopt-model) and their part of
// the --json summary.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

class Analysis;
class JsonWriter;

// Compares the models of every flow cell with a kinetic model in tab order (flowCell 0) or
// of the one flow cell given, as the Compare models button does; the comparisons stay with
// the analysis. Returns the flow cells compared.
std::vector<int> RunModelComparisons(Analysis& a, int flowCell);

// Each of the flow cells takes row `row` of its comparison, as choosing the row in the
// window does; false with error when one refuses.
bool AdoptComparedModels(Analysis& a, const std::vector<int>& cells, int row, std::string& error);

// "modelComparison": per compared flow cell its rows (model, drift, status, free parameters,
// chi-square, residual sd, residual sd / noise, AICc, ΔAICc, BIC, over-fit, the second
// component's rate and whether it is within the edges), the nested F tests and the verdict,
// and the row the flow cell holds. Nothing without a comparison.
void WriteModelComparisons(const Analysis& a, JsonWriter& json);

}  // namespace delvorin
