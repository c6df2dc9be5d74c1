// Mass-concentration runs: which file units become a run unit, and the concentration and KD
// texts written in it (molar runs keep their molar texts).
#include "core/concentration_unit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fit/number_text.h"

namespace delvorin::testing {
namespace {

// Each file unit maps to the run unit of the same size. For example, mg/l is 1e-3 g per 1000 ml,
// which is 1e-6 g/ml, the micro-gram scale, and ng/l lands on pg/ml the same way. Molar, percent,
// empty and unrecognised units give an empty string.
TEST(ConcentrationUnit, FileUnitsBecomeOneOfTheRunUnits) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xC2\xB5g/ml", "\xC2\xB5g/ml"},  // UTF-8 micro sign
      {"\xB5g/ml", "\xC2\xB5g/ml"},      // the 8-bit micro sign
      {"ug/mL", "\xC2\xB5g/ml"},
      {"mg/l", "\xC2\xB5g/ml"},
      {"g/L", "mg/ml"},
      {"mg/ml", "mg/ml"},
      {"ng/ml", "ng/ml"},
      {"ng/l", "pg/ml"},
      {"nM", ""},
      {"%", ""},
      {"", ""},
      {"kg/ml", ""},
  };
  for (const auto& [file, unit] : cases) {
    // Tags any failure with the file unit under test, since every case fails at the same line in
    // the loop.
    SCOPED_TRACE(file);
    EXPECT_EQ(MassConcentrationUnit(file), unit);
  }
  // A run unit's size in g/ml, and 0 for a unit that is not a mass one.
  EXPECT_DOUBLE_EQ(GramsPerMlOf("\xC2\xB5g/ml"), 1e-6);
  EXPECT_DOUBLE_EQ(GramsPerMlOf("nM"), 0);
}

// A cell text carries its unit so ParseConcentration reads it back in g/ml: "130" on the
// micro-gram scale is 130 × 1e-6 = 1.3e-4.
TEST(ConcentrationUnit, CellTextsReadBackOnTheGramPerMlScale) {
  const std::string cell = MassConcentrationCellText("130", "\xC2\xB5g/ml");
  EXPECT_EQ(cell, "130 \xC2\xB5g/ml");
  EXPECT_DOUBLE_EQ(ParseConcentration(cell), 130e-6);
  EXPECT_EQ(MassUnitOfText(cell), "\xC2\xB5g/ml");
  EXPECT_DOUBLE_EQ(ParseConcentration(MassConcentrationCellText("2", "mg/ml")), 2e-3);
  EXPECT_DOUBLE_EQ(ParseConcentration(MassConcentrationCellText("5", "ng/ml")), 5e-9);
  // A bare molar text has no mass unit to report.
  EXPECT_EQ(MassUnitOfText("130n"), "");
  // 50 ug/ml of a 50 kDa protein is 1 uM.
  EXPECT_EQ(MolarTextOfMass(50e-6, 50000), "1000n");
  // A molecular weight of zero yields an empty text.
  EXPECT_EQ(MolarTextOfMass(50e-6, 0), "");
}

// A negative value is written as ">" and its magnitude, zero as "0" and kDmsoCode as "dmso". An
// empty run unit falls back to the molar formatters.
TEST(ConcentrationUnit, TextsSayTheRunUnitNeverAMolarOne) {
  const std::string ug = "\xC2\xB5g/ml";
  EXPECT_EQ(ConcentrationText(ug, 130e-6), FormatByMagnitude(130) + " " + ug);
  EXPECT_EQ(ConcentrationText(ug, -40e-6), ">" + FormatByMagnitude(40) + " " + ug);
  EXPECT_EQ(ConcentrationText(ug, 0), "0");
  EXPECT_EQ(ConcentrationText(ug, kDmsoCode), "dmso");
  EXPECT_EQ(ConcentrationText("", 130e-9), FormatConcentration(130e-9));
  EXPECT_EQ(KdWithSdText(ug, 0.03e-6, 5.58e-6), FormatWithSd(0.03, 5.58) + " " + ug);
  EXPECT_EQ(KdWithSdText("", 0.03e-9, 5.58e-9), FormatMolarWithSd(0.03e-9, 5.58e-9));
  // Guards against a molar "M" suffix slipping into a mass-unit KD text.
  EXPECT_EQ(KdWithSdText(ug, 0.03e-6, 5.58e-6).find('M'), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
