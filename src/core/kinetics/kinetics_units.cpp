/*
 * Builds one unit per kinetics table column, in column order: each parameter's shown unit, then
 * one per derived column, then the response unit of the residual sd. An unknown model gives an
 * empty list.
 */
#include "core/kinetics/kinetics_units.h"

#include "core/units.h"
#include "fit/model_description.h"

namespace delvorin {

namespace {

std::string DerivedUnitOf(DerivedColumn column, bool noUnits, std::string_view runUnit) {
  if (column == DerivedColumn::HalfLife) return kTimeUnit;
  // Derived columns other than the half-life get the held concentration unit only when noUnits is
  // set; otherwise they get no unit.
  if (column == DerivedColumn::None || !noUnits) return {};
  return HeldConcentrationUnit(runUnit);
}

}  // namespace

std::vector<std::string> KineticsColumnUnits(int model, bool noUnits, std::string_view runUnit) {
  const KineticModelDescription* description = FindKineticModel(model);
  if (description == nullptr) return {};
  std::vector<std::string> units;
  for (int block : description->Columns)
    units.push_back(ShownUnit(description->Parameter(block)->Unit, runUnit));
  for (DerivedColumn derived : description->Derived)
    units.push_back(DerivedUnitOf(derived, noUnits, runUnit));
  units.emplace_back(kResponseUnit);  // the residual sd
  return units;
}

}  // namespace delvorin
