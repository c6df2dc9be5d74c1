#include "fit/number_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fit/number_text.h"

namespace delvorin {
namespace {

struct Case {
  const char* text;
  bool accepted;
};

TEST(NumberCheck, PlainNumbersAndTheFormattersUncertainties) {
  // clang-format off
  const std::vector<Case> cases = {
      {"12", true}, {" 12 ", true}, {"-2.5", true}, {"+3", true}, {"1,5", true}, {".5", true},
      {"5.", true}, {"2.5e-7", true}, {"1E+5", true}, {"12.35(2)", true}, {"1.23(4)e-7", true},
      {"1.23(2)e5", true}, {"0(5e-2)", true}, {"0(0.000000005)", true}, {"nan", true},
      {"-inf", true},
      {"", false}, {"abc", false}, {"1.2.3", false}, {"5-3", false}, {"12 34", false},
      {"5e", false}, {"1(2", false}, {"1(2)(3)", false}, {"3x", false}, {"e5", false},
      {"--5", false}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(IsNumberText(c.text), c.accepted) << c.text;
}

TEST(NumberCheck, ConcentrationCellsAcceptEveryFormTheTablesUse) {
  // clang-format off
  const std::vector<Case> cases = {
      // Nothing entered, amounts with and without units, dilution positions.
      {"", true}, {"  ", true}, {"250n", true}, {"250 nM", true}, {"2.5e-7", true},
      {"5.0M", true}, {"5mM", true}, {"5 m", true}, {"5MM", true}, {"1.50uM", true},
      {"1.5\xC2\xB5M", true}, {"10pM", true}, {"3", true}, {"0", true}, {"2,5n", true},
      {"5.3(2)nM", true}, {"5.00e-13M", true},
      // Mass per volume, as runs whose files give their amounts so write them.
      {"130 \xC2\xB5g/ml", true}, {"1 ng/mL", true}, {"0 \xC2\xB5g/ml", true},
      {"5 g/ml/ml", false}, {"5 kg/ml", false},
      // The codes, as words and as numbers, and the "greater than" amounts.
      {"x", true}, {"X", true}, {"---", true}, {"dmso", true}, {"DMSO", true}, {"d", true},
      {"DMSO 2", true}, {"-1", true}, {"-2", true}, {">250nM", true}, {"> 2.50e-7", true},
      // Slips the lenient parse would read as something else.
      {"31n32n", false}, {"27.71n55.43n", false}, {"abc", false}, {"3.5x", false},
      {"-5n", false}, {"-5", false}, {">-5n", false}, {"5nn", false}, {"5 kM", false},
      {"inf", false}, {"12 34", false}, {"n", false}, {"-1n", false}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(IsConcentrationText(c.text), c.accepted) << c.text;
}

// Whatever the formatters write into a concentration cell reads back as accepted.
TEST(NumberCheck, FormattedConcentrationsPass) {
  for (const double value :
       {0.0, 2.5e-7, 5.25e-9, 1.5e-6, 5.0, 5e-13, -2.5e-7, kDmsoCode, kNoConcentrationCode, 1e-3}) {
    EXPECT_TRUE(IsConcentrationText(FormatConcentration(value, '.'))) << value;
    EXPECT_TRUE(IsConcentrationText(FormatConcentration(value, ','))) << value;
    EXPECT_TRUE(IsConcentrationText(FormatConcentrationExp(value, '.'))) << value;
  }
}

TEST(NumberCheck, MolecularWeights) {
  // clang-format off
  const std::vector<Case> cases = {
      {"", true}, {"150000", true}, {"342.4 Da", true}, {"342.4da", true}, {"180 g/mol", true},
      {"1.5e5", true},
      {"150kDa", false}, {"-5", false}, {"abc", false}, {"150 000", false}, {"15O", false}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(IsWeightText(c.text), c.accepted) << c.text;
}

}  // namespace
}  // namespace delvorin
