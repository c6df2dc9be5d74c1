// Concentrations of a run given as mass per volume. Files from some instruments state their
// amounts in µg/ml (or ng/ml, mg/ml) without a molecular weight, and such an amount is no
// molar concentration: a KD fitted on it is in the same mass unit. The run then carries the
// unit (Analysis::ConcentrationUnit, empty for molar) and every concentration and KD text
// is written in it.
//
// Internally the amounts stay plain numbers on the g/ml scale (130 µg/ml is 130e-6), so the
// injection table's text "130 µg/ml" reads back through ParseConcentration (the micro sign
// is its micro prefix) and the stages, which only compare and divide concentrations, need
// no change.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

class Analysis;

// The run's unit for a mass-concentration text of a file ("µg/ml", "ug/mL", "mg/l", "g/L",
// ...): one of "pg/ml", "ng/ml", "µg/ml", "mg/ml"; empty when the text is no mass unit.
std::string MassConcentrationUnit(std::string_view fileUnit);
// g/ml of one unit of a run unit ("µg/ml" gives 1e-6); 0 for anything else.
double GramsPerMlOf(std::string_view unit);

// The injection table's text of an amount in the file's mass unit: "130 µg/ml".
std::string MassConcentrationCellText(std::string_view amount, std::string_view unit);
// The run unit a cell text ends in ("130 µg/ml" gives "µg/ml"); empty for other texts.
std::string MassUnitOfText(std::string_view text);
// A mass concentration (g/ml scale) as a molar concentration text for a molecular weight in
// g/mol ("3.939n"); empty when the weight is not positive.
std::string MolarTextOfMass(double gramsPerMl, double weight);

// A concentration (M, or g/ml in a mass-unit run, or a code) as the tables and legends
// show it: FormatConcentration for molar runs, "130 µg/ml" for mass-unit runs.
std::string ConcentrationText(const Analysis& a, double concentration);
std::string ConcentrationText(std::string_view unit, double concentration);
// A dissociation constant with its sd: "5.58(3)nM" for molar runs, "5.58(3) µg/ml" for
// mass-unit runs (FormatMolarWithSd, or FormatWithSd in the run's unit).
std::string KdWithSdText(std::string_view unit, double sd, double kd);

}  // namespace delvorin
