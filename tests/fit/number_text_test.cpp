/*
 * Checks how numbers become text and how that text reads back. FormatByMagnitude picks a fixed or
 * exponent pattern from the rounded magnitude. Four value(sd) formatters round the value to the
 * place of its one-digit sd, and the concentration formatters add molar prefixes and the dmso and
 * no-concentration codes. ParseNumber and ParseConcentration are held to read every formatted text
 * back within its rounding. The separator argument decides the decimal mark, and the default call
 * follows LC_NUMERIC.
 */
#include "fit/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace delvorin {
namespace {

// Besides being a value to format, kNaN is the ParseNumber fallback in the read-back tests, so an
// unreadable text fails EXPECT_NEAR instead of passing silently.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Pairs an input with its expected text; the FormatByMagnitude and both concentration tables share
// it.
struct Plain {
  double value;
  const char* text;
};

// The pattern is chosen after rounding. For example, nextafter(0.01, 0) sits just below 0.01 yet
// prints "0.010", and 9.9996 rounds to 10 and takes the two decimals of the 10 to 100 range.
TEST(FormatByMagnitude, PatternFollowsMagnitude) {
  // clang-format off
  const std::vector<Plain> cases = {
      {0, "0.00"}, {-0.0, "0.00"}, {0.001234, "1.234e-3"}, {250000, "2.50e5"}, {0.0123, "0.0123"},
      {0.5, "0.500"}, {2.5, "2.50"}, {12.3456, "12.35"}, {123.46, "123.5"}, {12345.6, "12345.6"},
      {-2.5, "-2.50"},
      // Range edges, and noise just below a power of ten taking the upper range.
      {0.01, "0.010"}, {0.00999, "9.99e-3"}, {100000, "1.00e5"}, {99999.9, "99999.9"},
      {std::nextafter(0.01, 0.0), "0.010"}, {std::nextafter(100000.0, 0.0), "1.00e5"},
      // Rounding carries into a new leading digit; halves go away from zero.
      {9.9996, "10.00"}, {99.996, "100.00"}, {0.0099996, "1.00e-2"}, {9.99996e5, "1.00e6"},
      {12.345, "12.35"}, {-12.345, "-12.35"},
      {1e300, "1.00e300"}, {std::numeric_limits<double>::max(), "1.798e308"},
      {std::numeric_limits<double>::denorm_min(), "4.941e-324"},
      {kNaN, "nan"}, {kInf, "inf"}, {-kInf, "-inf"}};
  // clang-format on
  for (const Plain& c : cases) EXPECT_EQ(FormatByMagnitude(c.value, '.'), c.text) << c.value;
  // The separator argument replaces the point in fixed and exponent texts alike and leaves the
  // sign in front.
  EXPECT_EQ(FormatByMagnitude(2.5, ','), "2,50");
  EXPECT_EQ(FormatByMagnitude(-0.001234, ','), "-1,234e-3");
}

// A null plain text skips FormatWithSd for that row; the other three forms are checked for every
// row.
struct WithSd {
  double sd;
  double value;
  const char* plain;    // FormatWithSd
  const char* molar;    // FormatMolarWithSd
  const char* exp;      // FormatExpWithSd
  const char* compact;  // FormatCompactWithSd
};

TEST(ValueWithSd, AllFourForms) {
  // clang-format off
  const std::vector<WithSd> cases = {
      {0.0234, 12.345, "12.35(2)", "12.35(2) M", "1.235(2)e1", "12.35(2)"},
      // The sd's digit rolls over to the next place, taking the value's rounding with it.
      {0.096, 12.345, "12.3(1)", "12.3(1) M", "1.23(1)e1", "12.3(1)"},
      {0.096, 1.26, "1.3(1)", "1.3(1) M", "1.3(1)e0", "1.3(1)"},
      {9.5, 123.4, "120(10)", "120(10) M", "120(10)", "1.2(1)e2"},
      {15.2, 123.4, "120(20)", "120(20) M", "120(20)", "1.2(2)e2"},
      {15, 20, "20(20)", "20(20) M", "20(20)", "2(2)e1"},  // exponent form even if longer
      {3, 5, "5(3)", "5(3) M", "5(3)e0", "5(3)"},
      {2345, 123456, "123000(2000)", "123000(2000) M", "123000(2000)", "1.23(2)e5"},
      // A value that rounds to zero.
      {0.05, 0.003, "0(5e-2)", "0(0.05)", "0(0.05)", "0(5e-2)"},
      {5e-9, 1e-10, "0(5e-9)", "0(0.000000005)", "0(0.000000005)", "0(5e-9)"},
      {50, 3, "0(5e1)", "0(50)", "0(50)", "0(5e1)"},
      // Molar prefixes follow the rounded value; negative values keep the plain molar form.
      {2.3e-10, 5.26e-9, "0.0000000053(2)", "5.3(2)nM", "5.3(2)e-9", "5.3(2)e-9"},
      {3.4e-8, 2.5e-7, "0.00000025(3)", "250(30)nM", "2.5(3)e-7", "2.5(3)e-7"},
      {4e-9, 1.234e-7, "0.000000123(4)", "123(4)nM", "1.23(4)e-7", "1.23(4)e-7"},
      {5e-9, 9.996e-7, "0.000001000(5)", "1.000(5)uM", "1.000(5)e-6", "1.000(5)e-6"},
      {2e-13, 3.4e-12, "0.0000000000034(2)", "3.4(2)pM", "3.4(2)e-12", "3.4(2)e-12"},
      {0.0004, 0.0123, "0.0123(4)", "12.3(4)mM", "1.23(4)e-2", "0.0123(4)"},
      {1e-15, 5e-14, "0.000000000000050(1)", "0.000000000000050(1) M", "5.0(1)e-14", "5.0(1)e-14"},
      {5e-7, -2e-6, "-0.0000020(5)", "-0.0000020(5) M", "-2.0(5)e-6", "-2.0(5)e-6"},
      // Halves round upward, also for negative values.
      {0.0234, -12.345, "-12.34(2)", "-12.34(2) M", "-1.234(2)e1", "-12.34(2)"},
      // Compact: equal lengths keep the fixed-point text.
      {1e-4, 0.0025, "0.0025(1)", "2.5(1)mM", "2.5(1)e-3", "0.0025(1)"},
      {1e-5, 2.5e-4, "0.00025(1)", "250(10)uM", "2.5(1)e-4", "2.5(1)e-4"},
      // No usable sd: the bare value.
      {0, 12.345, "12.35", "12.35", "12.35", "12.35"},
      {0, 2.675, "2.68", "2.675", "2.675", "2.675"},  // as typed, though stored as 2.67499...
      {-1, 0.001234, "0.00", "1.234e-3", "1.234e-3", "1.234e-3"},
      {kNaN, 2.5, "2.50", "2.50", "2.50", "2.50"},
      {kInf, 2.5, "2.50", "2.50", "2.50", "2.50"},
      {0, 0, "0.00", "0.00", "0.00", "0.00"},
      {0.1, kNaN, "nan", "nan", "nan", "nan"},
      {0.1, -kInf, "-inf", "-inf", "-inf", "-inf"},
      // Rounding past the top of the double range.
      {1e308, 1.7e308, nullptr, "1.70e308", "1.70e308", "1.70e308"}};
  // clang-format on
  for (const WithSd& c : cases) {
    // The loop shares its assertions, so the trace names the inputs of whichever row fails.
    SCOPED_TRACE(testing::Message() << "sd " << c.sd << " value " << c.value);
    if (c.plain != nullptr) {
      EXPECT_EQ(FormatWithSd(c.sd, c.value, '.'), c.plain);
    }
    EXPECT_EQ(FormatMolarWithSd(c.sd, c.value, '.'), c.molar);
    EXPECT_EQ(FormatExpWithSd(c.sd, c.value, '.'), c.exp);
    EXPECT_EQ(FormatCompactWithSd(c.sd, c.value, '.'), c.compact);
  }
}

// Parenthesised value(sd) texts keep the point whatever the separator; only a bare value, where
// the sd is unusable, takes the comma.
TEST(ValueWithSd, SeparatorOnlyInBareValues) {
  EXPECT_EQ(FormatWithSd(0.0234, 12.345, ','), "12.35(2)");
  EXPECT_EQ(FormatCompactWithSd(1e-5, 2.5e-4, ','), "2.5(1)e-4");
  EXPECT_EQ(FormatWithSd(0, 12.345, ','), "12,35");
  EXPECT_EQ(FormatMolarWithSd(0, 5.26e-9, ','), "5,26e-9");
}

// An sd near the smallest subnormal, whose power of ten is no longer a double.
TEST(ValueWithSd, SubnormalSd) {
  const double sd = std::numeric_limits<double>::denorm_min();  // 4.9e-324 rounds to 5e-324
  // The value 1e-322 rounded to the sd's place of 1e-323 gives 9.9e-323, so the mantissa is 9.9
  // with the digit 5 for the sd.
  EXPECT_EQ(FormatExpWithSd(sd, 1e-322), "9.9(5)e-323");
  // In fixed point, 9.9e-323 needs 322 zeros after "0." before its first digit.
  EXPECT_EQ(FormatWithSd(sd, 1e-322), "0." + std::string(322, '0') + "99(5)");
  EXPECT_EQ(FormatCompactWithSd(sd, 1e-322), "9.9(5)e-323");
}

// Every value(sd) text, down to subnormal sds and up to the top of the range, reads back
// as a number within one sd of the value.
TEST(ValueWithSd, ReadsBackWithinOneSd) {
  // The grid covers zero, subnormal and extreme values, with sds from the smallest subnormal up to
  // 1e308.
  const double values[] = {0, 1e-300, 3.3e-9, 12.345, -12.345, 6.02e23, -1.7e308, 1e-322};
  const double sds[] = {5e-324, 1e-300, 2.3e-10, 0.0234, 0.096, 1, 9.5, 1e20, 1e308};
  for (const double value : values) {
    for (const double sd : sds) {
      SCOPED_TRACE(testing::Message() << "sd " << sd << " value " << value);
      // One sd with 1e-9 relative slack, plus a 1e-15 relative allowance for the value's
      // last-digit error in decimal conversion.
      const double tolerance = sd * (1 + 1e-9) + std::fabs(value) * 1e-15;
      // ParseNumber drops the parenthesised sd: "12.35(2)" reads as 12.35.
      EXPECT_NEAR(ParseNumber(FormatWithSd(sd, value), kNaN), value, tolerance);
      // ParseConcentration applies the prefix, so "5.3(2)nM" reads as 5.3e-9 and stays comparable
      // to the value.
      EXPECT_NEAR(ParseConcentration(FormatMolarWithSd(sd, value)), value, tolerance);
      EXPECT_NEAR(ParseNumber(FormatExpWithSd(sd, value), kNaN), value, tolerance);
      EXPECT_NEAR(ParseNumber(FormatCompactWithSd(sd, value), kNaN), value, tolerance);
    }
  }
}

// The prefix is picked after rounding: 9.999999e-9 gives "10.00nM", and nextafter(1e-9, 0) gives
// "1.00nM". Below the pM range the text switches to exponent form, and 1e-21 prints as "0". A
// negative value prints as ">" followed by its magnitude.
TEST(FormatConcentration, PrefixesCodesAndSign) {
  // clang-format off
  const std::vector<Plain> cases = {
      {kDmsoCode, "dmso"}, {kNoConcentrationCode, "x"}, {0, "0"}, {1e-21, "0"},
      {2.5e-7, "250nM"}, {5.25e-9, "5.25nM"}, {1.5e-6, "1.50uM"}, {1e-9, "1.00nM"},
      {999.9e-12, "999.9pM"}, {1e-12, "1.00pM"}, {0.5, "500mM"}, {12.3456e-9, "12.3456nM"},
      {123.45678e-9, "123.457nM"}, {9.999999e-9, "10.00nM"}, {std::nextafter(1e-9, 0.0), "1.00nM"},
      {5, "5.0M"}, {1, "1.0M"}, {5e-13, "5.00e-13M"}, {1e-20, "1.00e-20M"},
      {-2.5e-7, ">250nM"}, {-5, ">5.0M"}, {kNaN, "nan"}};
  // clang-format on
  for (const Plain& c : cases) EXPECT_EQ(FormatConcentration(c.value, '.'), c.text) << c.value;
  EXPECT_EQ(FormatConcentration(5.25e-9, ','), "5,25nM");
}

TEST(FormatConcentrationExp, ThreeSignificantDigits) {
  // The exponent always carries its sign or digits ("5.00e+0"), and a negative value keeps the ">"
  // marker.
  const std::vector<Plain> cases = {
      {kDmsoCode, "dmso"},   {kNoConcentrationCode, "x"}, {0, "0"},       {2.5e-7, "2.50e-7"},
      {-2.5e-7, ">2.50e-7"}, {9.996e-7, "1.00e-6"},       {5, "5.00e+0"}, {5e-13, "5.00e-13"}};
  for (const Plain& c : cases) EXPECT_EQ(FormatConcentrationExp(c.value, '.'), c.text) << c.value;
  EXPECT_EQ(FormatConcentrationExp(2.5e-7, ','), "2,50e-7");
}

struct Parse {
  std::string text;
  double expected;
};

// Reading keeps the leading number. "12 34" gives 12, a comma or point is the decimal mark, and
// parentheses are dropped, so "1)2" gives 12. An embedded NUL and a leading micro sign are
// skipped. Leading words, a second point or sign, out-of-range exponents and a 5000-digit string
// give the fallback.
TEST(ParseNumber, LenientReading) {
  // -99 is no expected result of a readable case, so a fallback is never mistaken for a parse.
  const double fallback = -99;
  // clang-format off
  const std::vector<Parse> cases = {
      {"12.35(2)", 12.35}, {"1.23(4)e-7", 1.23e-7}, {"5.3(2)nM", 5.3}, {"12 34", 12},
      {"1,5", 1.5}, {"  -2.5  ", -2.5}, {"+5", 5}, {"1,234e-3", 1.234e-3}, {"2.5E3", 2500},
      {"1)2", 12}, {"12.35(2", 12.35}, {".5", 0.5}, {std::string("1\0.5", 4), 1.5},
      {"\xC2\xB5" "5", 5},
      // Unreadable: the default.
      {"", fallback}, {"abc", fallback}, {"(3)", fallback}, {"   ", fallback},
      {"1.2.3", fallback}, {"5-3", fallback}, {"e", fallback}, {"-", fallback},
      {"Time 5 s", fallback}, {"1e400", fallback}, {"1e-400", fallback},
      {std::string(5000, '9'), fallback}};
  // clang-format on
  for (const Parse& c : cases) EXPECT_EQ(ParseNumber(c.text, fallback), c.expected) << c.text;
}

// Codes and prefixes ignore case: "x" and "X" give the no-concentration code, and "5 mm", "5 MM"
// and "5 m" are all milli. Both the micro sign and Greek mu mean micro, ">" negates, and
// unreadable text gives 0 rather than a fallback.
TEST(ParseConcentration, CodesAndPrefixes) {
  // clang-format off
  const std::vector<Parse> cases = {
      {"250 nM", 2.5e-7}, {"---", kNoConcentrationCode}, {"x", kNoConcentrationCode},
      {"X", kNoConcentrationCode}, {"DMSO", kDmsoCode}, {"dmso", kDmsoCode},
      {"5.3(2)nM", 5.3e-9}, {"5pM", 5e-12}, {"1.50uM", 1.5e-6}, {"1.5 \xC2\xB5M", 1.5e-6},
      {"1.5\xCE\xBCM", 1.5e-6}, {"5mM", 5e-3}, {"5 mm", 5e-3}, {"5 MM", 5e-3}, {"5 m", 5e-3},
      {"5.0M", 5}, {"5", 5}, {"5.00e-13M", 5e-13}, {"1,5nM", 1.5e-9}, {">250nM", -2.5e-7},
      {"", 0}, {"abc", 0}};
  // clang-format on
  for (const Parse& c : cases) EXPECT_DOUBLE_EQ(ParseConcentration(c.text), c.expected) << c.text;
}

TEST(ParseConcentration, ReadsBackEveryConcentrationText) {
  const double concentrations[] = {kDmsoCode, kNoConcentrationCode,
                                   0,         3.456e-13,
                                   999.9e-12, 1e-9,
                                   2.5e-7,    -2.5e-7,
                                   1.5e-6,    0.0123,
                                   0.5,       5};
  // Both separators are tried because ParseConcentration takes a comma as the decimal mark.
  for (const char separator : {'.', ','}) {
    for (const double c : concentrations) {
      // A 0.5% relative tolerance covers rounding to three significant digits; for example,
      // 3.456e-13 becomes 3.46e-13, about 0.12% off.
      const double tolerance = std::fabs(c) * 5e-3;
      EXPECT_NEAR(ParseConcentration(FormatConcentration(c, separator)), c, tolerance) << c;
      EXPECT_NEAR(ParseConcentration(FormatConcentrationExp(c, separator)), c, tolerance) << c;
    }
  }
}

// Switches LC_NUMERIC for one test and puts the previous locale back.
class NumericLocale {
 public:
  // The previous name is copied into a string because the pointer setlocale returns may be
  // overwritten by the next setlocale call.
  explicit NumericLocale(const char* name) : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
    // A locale that is not installed makes setlocale return null and leaves the current one in
    // place.
    active_ = std::setlocale(LC_NUMERIC, name) != nullptr;
  }
  // Restoring in the destructor also covers the early return and any failed expectation.
  ~NumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

TEST(DecimalSeparator, FollowsTheCLocale) {
  // Under the default C locale the separator is '.', and the default separator argument gives the
  // point.
  EXPECT_EQ(LocaleDecimalSeparator(), '.');
  EXPECT_EQ(FormatByMagnitude(2.5), "2.50");
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "de_DE"}) {
    NumericLocale locale(name);
    // Names are tried in turn until one is installed and really uses a decimal comma.
    if (!locale.active() || LocaleDecimalSeparator() != ',') continue;
    EXPECT_EQ(FormatByMagnitude(2.5), "2,50");
    EXPECT_EQ(FormatConcentration(1.5e-6), "1,50uM");
    // The value(sd) forms keep the point even under a comma locale.
    EXPECT_EQ(FormatWithSd(0.0234, 12.345), "12.35(2)");
    EXPECT_EQ(FormatMolarWithSd(2.3e-10, 5.26e-9), "5.3(2)nM");
    // ParseNumber reads both marks whatever the locale.
    EXPECT_EQ(ParseNumber("1.5", 0), 1.5);
    EXPECT_EQ(ParseNumber("1,5", 0), 1.5);
    // Only the first usable locale is checked, so the skip below runs only when none was found.
    return;
  }
  GTEST_SKIP() << "no locale with a decimal comma is installed; the comma texts are covered "
                  "through the separator argument";
}

}  // namespace
}  // namespace delvorin
