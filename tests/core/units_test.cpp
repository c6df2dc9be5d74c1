#include "core/units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_units.h"
#include "fit/kinetic_record.h"

namespace delvorin {
namespace {

// The axes' default titles gain their units; a title the user typed, or one of a quantity
// without a unit, stays as it is. A run in a mass unit holds its amounts on the g/ml scale.
TEST(AxisUnits, DefaultTitlesGainTheirUnits) {
  struct Case {
    const char* title;
    const char* runUnit;
    const char* shown;
  };
  const Case cases[] = {
      {"Time", "", "Time (s)"},
      {"Response", "", "Response (RU)"},
      {"Residual", "", "Residual (RU)"},
      {"Concentration", "", "Concentration (M)"},
      {"Concentration", "\xC2\xB5g/ml", "Concentration (g/ml)"},
      {"Percent capacity", "", "Percent capacity (%)"},
      {"Injection", "", "Injection"},
      {"Time [min]", "", "Time [min]"},
      {"", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AxisTitleWithUnit(c.title, c.runUnit), c.shown) << c.title << " " << c.runUnit;
}

TEST(AxisUnits, CompoundUnitsInTheWindowAndInFiles) {
  struct Case {
    const char* unit;
    const char* runUnit;
    const char* shown;
    const char* file;
  };
  const Case cases[] = {
      {"1/(M s)", "", "1/(M\xC2\xB7s)", "1/(M s)"},
      {"RU/(M s)", "", "RU/(M\xC2\xB7s)", "RU/(M s)"},
      {"1/s", "", "1/s", "1/s"},
      {"1/(M s)", "ng/ml", "1/(g/ml\xC2\xB7s)", "1/(g/ml s)"},
      {"M", "", "M", "M"},
      {"RU", "", "RU", "RU"},  // no stand-alone M in it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownUnit(c.unit, c.runUnit), c.shown) << c.unit;
    EXPECT_EQ(FileUnit(c.unit, c.runUnit), c.file) << c.unit;
  }
}

// The printed table switches its subscript with each "^": a unit after an open subscript
// must not be lowered with it.
TEST(AxisUnits, PrintedTitlesCloseTheirSubscriptBeforeTheUnit) {
  EXPECT_EQ(PrintedTitleWithUnit("k^a", "1/s"), "k^a^ (1/s)");
  EXPECT_EQ(PrintedTitleWithUnit("Rmax", "RU"), "Rmax (RU)");
  EXPECT_EQ(PrintedTitleWithUnit("K^D^2", "M"), "K^D^2 (M)");
  EXPECT_EQ(PrintedTitleWithUnit("K^D", ""), "K^D");
}

// One unit per column title of the kinetics table; a KD's cells carry their own unit unless
// the table shows bare numbers.
TEST(AxisUnits, KineticsColumnsByModel) {
  const std::string perMolarSecond = "1/(M\xC2\xB7s)";
  struct Case {
    int model;
    bool noUnits;
    std::vector<std::string> units;
  };
  const Case cases[] = {
      {ModelDissociation, false, {"1/s", "s", "RU"}},
      {ModelBinding, false, {perMolarSecond, "1/s", "RU", "", "RU"}},
      {ModelBinding, true, {perMolarSecond, "1/s", "RU", "M", "RU"}},
      {ModelMassTransport, false, {"RU/(M\xC2\xB7s)", perMolarSecond, "1/s", "RU", "", "RU"}},
      {ModelNone, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KineticsColumnUnits(c.model, c.noUnits, ""), c.units) << c.model << c.noUnits;
    EXPECT_EQ(c.units.size(), KineticsColumnTitles(c.model).size()) << c.model;
  }
}

}  // namespace
}  // namespace delvorin
