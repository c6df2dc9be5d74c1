// The units of what the program shows: time in seconds, responses in resonance units,
// concentrations and dissociation constants in mol/l (or the run's mass unit), rate
// constants per molar per second and per second. Axis titles and table headers carry them
// beside the names the program keeps for lookups and the method file, so that a title or a
// column keeps its stored text and gains its unit only where it is shown or exported.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

inline constexpr const char* kTimeUnit = "s";
inline constexpr const char* kResponseUnit = "RU";

// The unit of the concentrations the program holds: "M" for a molar run; a run in a mass
// unit holds its amounts on the g/ml scale (concentration_unit.h), so "g/ml".
std::string HeldConcentrationUnit(std::string_view runUnit);

// A parameter's unit as the window and the report show it: a blank between two units
// becomes a middle dot ("1/(M s)" gives "1/(M·s)"), and the molar unit becomes the held
// concentration unit of the run.
std::string ShownUnit(std::string_view unit, std::string_view runUnit);

// The same for text files: the blank stays (plain ASCII for any program that reads them).
std::string FileUnit(std::string_view unit, std::string_view runUnit);

// "Time" gives "Time (s)": the titles the program gives its axes ("Time", "Response",
// "Residual", "Concentration", the percent of capacity) with their units; any other title
// (one the user typed, or "Injection", which has none) as it stands.
std::string AxisTitleWithUnit(std::string_view title, std::string_view runUnit);

// "Rmax" and "RU" give "Rmax (RU)"; an empty unit leaves the name alone.
std::string WithUnit(std::string_view name, std::string_view unit);

// The same for a title of the printed tables, where "^" switches a subscript on and off:
// an open subscript is closed before the unit ("k^a" gives "k^a^ (1/(M·s))").
std::string PrintedTitleWithUnit(std::string_view title, std::string_view unit);

}  // namespace delvorin
