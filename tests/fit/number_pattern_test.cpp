// Numbers written in the export's display patterns.
#include <gtest/gtest.h>

#include "fit/number_text.h"

namespace delvorin {
namespace {

// "0" places are always written and "#" places only while nonzero, so 2.5 under "0.00##" gives
// "2.50" but 12.345678 gives "12.3457".
TEST(NumberPattern, DigitsRoundAndOptionalDecimalsDropTrailingZeros) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  // Rounding can carry into the exponent: 9.99996e-7 to four places is 10.0000e-7, written
  // "1.00e-6". -0.004 rounded to "0.00" drops its sign.
  const Case cases[] = {
      {12.345, "0.00", "12.35"},       {-0.004, "0.00", "0.00"},
      {2.5, "0.00##", "2.50"},         {12.345678, "0.00##", "12.3457"},
      {-1.23405, "0.00##", "-1.2341"}, {1e-8, "0.000e-0", "1.000e-8"},
      {2.5e5, "0.000e-0", "2.500e5"},  {1.23456e-7, "0.00##e-0", "1.2346e-7"},
      {5e-9, "0.00##e-0", "5.00e-9"},  {9.99996e-7, "0.00##e-0", "1.00e-6"},
      {0.0, "0.00##e-0", "0.00e0"},    {1000.0, "0.00##e-0", "1.00e3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatWithPattern(c.value, c.pattern, '.'), c.text);
  }
  // The last argument only changes the decimal separator.
  EXPECT_EQ(FormatWithPattern(2.5, "0.00", ','), "2,50");
}

}  // namespace
}  // namespace delvorin
