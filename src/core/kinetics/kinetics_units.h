// The units of the kinetics table's columns, as the Kinetics page, the printed report and
// the results' text show them beside the column titles.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace delvorin {

// One unit per column title of KineticsColumnTitles(model): each parameter's own, seconds
// for the half-life, the response unit for the residual sd, and for a KD the concentration
// unit only when its cells are bare numbers (noUnits; otherwise each cell carries its unit,
// "5.58(3)nM"). Empty where a column has none. runUnit is the run's mass unit, "" for molar.
std::vector<std::string> KineticsColumnUnits(int model, bool noUnits, std::string_view runUnit);

}  // namespace delvorin
