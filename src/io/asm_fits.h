// The processed data documents of the fits: one per result row (a row of a flow cell's
// Kinetics table, or an analyte of a flow cell's affinity fit). kon, koff, KD and Rmax go in
// the schema's own fields; their sds in the custom fields other readers of binding results
// know ("ka error", "kd error", "KD error", "Rmax error", "kinetics chi squared"), and the
// rest (model, status, intervals, residual sd / noise, links and windows) in custom fields
// of clear names. A number the fit did not give (NaN) is left out; the constants of a fit
// that did not converge, or that is stale, go among the custom fields under their own names.
#pragma once

#include <string>
#include <vector>

#include "io/asm_values.h"

namespace delvorin {

class Analysis;
struct ResultRow;

namespace asm_json {

// The loaded curves a row's fit used: kinetics, the curves of its row of the flow cell's
// Kinetics table; affinity, the curves behind the bound responses (with a concentration) of
// its flow cell and analyte. In the order of the slot.
std::vector<int> FitCurves(const Analysis& a, const ResultRow& row);

// The processed data document of one row. id: its identifier; sources: the measurement
// identifiers of the curves it used; massUnit: the run's concentration unit when it is a mass
// per volume ("µg/ml"; its ka and KD are then in that unit and stay out of the molar fields),
// else "".
Json FitDocument(const ResultRow& row, const std::string& id,
                 const std::vector<std::string>& sources, const std::string& massUnit);

// The schema's spelling of a unit of the results model ("1/(M s)" is "M-1s-1").
std::string AsmUnit(const std::string& unit);

}  // namespace asm_json
}  // namespace delvorin
