// The kinetic fits of a batch run (--fit) and their part of the --json summary.
#pragma once

#include <string_view>
#include <vector>

#include "cli/batch_steps.h"
#include "core/results/kinetics_report.h"

namespace delvorin {

class Analysis;
class JsonWriter;

// Estimate and Fit, as the Fit button does them, for every flow cell with a model in tab
// order (flowCell 0) or for the one flow cell given.
std::vector<KineticsFitRecord> RunKineticFits(Analysis& a, int flowCell);

// A 95 % interval as --json writes it: [low, high] with null for a side the data leave
// open, or null when no interval was computed.
void WriteInterval(std::string_view key, const ParameterInterval& ci, JsonWriter& json);

// "kinetics": one flat record per flow cell with a model; "kineticsRows": one per row of its
// table.
void WriteKinetics(const KineticsReport& report, JsonWriter& json);

}  // namespace delvorin
