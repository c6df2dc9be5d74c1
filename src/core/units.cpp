/*
 * Rewrites unit texts for display and for files, and appends units to names and titles. UnitWith
 * walks the unit one character at a time. It replaces each free-standing "M" with the held
 * concentration unit and each inner blank with a separator, which is a middle dot for the window
 * and a blank for files. Axis titles gain a unit only when they exactly match one of the default
 * titles.
 */
#include "core/units.h"

#include <algorithm>
#include <array>

namespace delvorin {

namespace {

// "M" standing as a unit of its own inside a compound unit ("1/(M s)", "RU/(M s)").
bool IsMolarAt(std::string_view unit, size_t i) {
  // An M counts only when it is not touching a letter on either side. In "RU/(M s)" it sits
  // between "(" and a blank and is replaced. In a unit like "Mg", it is kept.
  if (unit[i] != 'M') return false;
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const bool before = i > 0 && isLetter(unit[i - 1]);
  const bool after = i + 1 < unit.size() && isLetter(unit[i + 1]);
  return !before && !after;
}

std::string UnitWith(std::string_view unit, std::string_view runUnit, std::string_view dot) {
  const std::string held = HeldConcentrationUnit(runUnit);
  std::string out;
  for (size_t i = 0; i < unit.size(); ++i) {
    if (IsMolarAt(unit, i)) {
      // This is "M" itself for a molar run and "g/ml" for a run in a mass unit.
      out += held;
    } else if (unit[i] == ' ' && i > 0 && i + 1 < unit.size()) {
      out += dot;
    } else {
      out += unit[i];
    }
  }
  return out;
}

struct AxisUnit {
  std::string_view title;
  std::string_view unit;  // "M" stands for the held concentration unit
};

// The titles the graph properties give the axes by default.
constexpr std::array<AxisUnit, 6> kAxisUnits = {{{"Time", kTimeUnit},
                                                 {"Response", kResponseUnit},
                                                 {"Residual", kResponseUnit},
                                                 {"Concentration", "M"},
                                                 {"Percent capacity", "%"},
                                                 {"Precent capacity", "%"}}};

}  // namespace

std::string HeldConcentrationUnit(std::string_view runUnit) {
  // Any non-empty run unit gives "g/ml", whatever its text.
  return runUnit.empty() ? "M" : "g/ml";
}

std::string ShownUnit(std::string_view unit, std::string_view runUnit) {
  // These two bytes are the UTF-8 encoding of the middle dot.
  return UnitWith(unit, runUnit, "\xC2\xB7");
}

std::string FileUnit(std::string_view unit, std::string_view runUnit) {
  return UnitWith(unit, runUnit, " ");
}

std::string AxisTitleWithUnit(std::string_view title, std::string_view runUnit) {
  // The comparison is exact and case-sensitive, so "time" is returned unchanged.
  for (const AxisUnit& a : kAxisUnits)
    if (title == a.title) return WithUnit(title, ShownUnit(a.unit, runUnit));
  return std::string(title);
}

std::string WithUnit(std::string_view name, std::string_view unit) {
  std::string out(name);
  if (!unit.empty()) out.append(" (").append(unit).append(")");
  return out;
}

std::string PrintedTitleWithUnit(std::string_view title, std::string_view unit) {
  if (unit.empty()) return std::string(title);
  // An odd count of "^" leaves a subscript open. "k^a" has one, so "^" is added before the unit.
  const bool subscript = std::count(title.begin(), title.end(), '^') % 2 == 1;
  return WithUnit(subscript ? std::string(title) + "^" : std::string(title), unit);
}

}  // namespace delvorin
