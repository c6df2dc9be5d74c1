/*
 * Converts between a data file's mass-concentration unit, the four mass-per-millilitre units the
 * program runs in, and the texts shown for concentrations and Kd values. A file unit is reduced to
 * grams per millilitre and matched to one of these run units. The run unit's factor then scales
 * amounts held in g/ml into that unit for display, while any other unit falls back to the molar
 * formatters.
 */
#include "core/concentration_unit.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/analysis.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

struct MassUnit {
  std::string_view name;
  double gramsPerMl;
};

constexpr std::array<MassUnit, 4> kRunUnits = {
    {{"pg/ml", 1e-12}, {"ng/ml", 1e-9}, {"\xC2\xB5g/ml", 1e-6}, {"mg/ml", 1e-3}}};

// Only ASCII letters are lowered, so the micro bytes pass through unchanged.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// g/ml of a file's unit text, 0 when it is none.
double GramsPerMlOfFileUnit(std::string_view fileUnit) {
  std::string t = Lower(fileUnit);
  // The micro sign as 8-bit byte or UTF-8, the Greek mu, or a plain u.
  for (std::string_view micro : {"\xC2\xB5", "\xCE\xBC", "\xB5"}) {
    const size_t at = t.find(micro);
    if (at != std::string::npos) t.replace(at, micro.size(), "u");
  }
  const size_t slash = t.find('/');
  // The text is split at its first slash, and one with no mass part gives 0.
  if (slash == std::string::npos || slash == 0) return 0;
  const std::string mass = t.substr(0, slash);
  const std::string volume = t.substr(slash + 1);
  static constexpr std::array<std::pair<std::string_view, double>, 5> kMass = {
      {{"g", 1}, {"mg", 1e-3}, {"ug", 1e-6}, {"ng", 1e-9}, {"pg", 1e-12}}};
  static constexpr std::array<std::pair<std::string_view, double>, 3> kVolume = {
      {{"ml", 1e-3}, {"l", 1}, {"ul", 1e-6}}};
  double grams = 0;
  double litres = 0;
  for (const auto& [name, value] : kMass)
    if (mass == name) grams = value;
  for (const auto& [name, value] : kVolume)
    if (volume == name) litres = value;
  if (grams == 0 || litres == 0) return 0;
  // Litres times 1e3 gives millilitres: "ng/ml" gives 1e-9/(1e-3*1e3) = 1e-9, and "mg/l" gives
  // 1e-3/1e3 = 1e-6.
  return grams / (litres * 1e3);
}

}  // namespace

std::string MassConcentrationUnit(std::string_view fileUnit) {
  const double g = GramsPerMlOfFileUnit(fileUnit);
  for (const MassUnit& unit : kRunUnits)
    if (g > 0 && std::fabs(g / unit.gramsPerMl - 1) < 1e-9) return std::string(unit.name);
  return {};
}

// Only a run unit's exact name is recognised, and anything else gives 0.
double GramsPerMlOf(std::string_view unit) {
  for (const MassUnit& u : kRunUnits)
    if (unit == u.name) return u.gramsPerMl;
  return 0;
}

std::string MassConcentrationCellText(std::string_view amount, std::string_view unit) {
  return std::string(amount) + " " + std::string(unit);
}

std::string MassUnitOfText(std::string_view text) {
  for (const MassUnit& unit : kRunUnits) {
    // There must be text before the space: "5 ng/ml" gives "ng/ml", while " ng/ml" alone gives
    // none.
    const std::string ending = " " + std::string(unit.name);
    if (text.size() > ending.size() && text.ends_with(ending)) return std::string(unit.name);
  }
  return {};
}

std::string MolarTextOfMass(double gramsPerMl, double weight) {
  // A weight of 0, a negative weight or NaN gives an empty text.
  if (!(weight > 0)) return {};
  // g/ml to g/l, then mol/l; written in nM as the readers write their molar amounts.
  char text[40];
  // 1e-6 g/ml with weight 50000 gives 1e-3/5e4 = 2e-8 mol/l, written "20n".
  std::snprintf(text, sizeof text, "%.4gn", gramsPerMl * 1e3 / weight * 1e9);
  return text;
}

std::string ConcentrationText(std::string_view unit, double concentration) {
  const double scale = GramsPerMlOf(unit);
  // Codes, zero and non-finite amounts read the same in every unit.
  if (scale == 0 || concentration == kDmsoCode || concentration == kNoConcentrationCode ||
      !std::isfinite(concentration) || std::fabs(concentration) < 1e-20)
    return FormatConcentration(concentration);
  // 2e-9 in ng/ml gives the amount 2 before the unit. A negative amount is shown by its magnitude
  // after ">".
  const std::string text =
      FormatByMagnitude(std::fabs(concentration) / scale) + " " + std::string(unit);
  return concentration < 0 ? ">" + text : text;
}

std::string ConcentrationText(const Analysis& a, double concentration) {
  return ConcentrationText(a.ConcentrationUnit, concentration);
}

std::string KdWithSdText(std::string_view unit, double sd, double kd) {
  const double scale = GramsPerMlOf(unit);
  // Kd and its sd are scaled by the same factor, so both read in the run unit.
  if (scale == 0) return FormatMolarWithSd(sd, kd);
  return FormatWithSd(sd / scale, kd / scale) + " " + std::string(unit);
}

}  // namespace delvorin
