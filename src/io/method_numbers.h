// Number texts of the method file. Values are written with fixed display patterns and the
// locale's decimal separator, and read back with ParseNumber, which takes either separator.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

// printf into the end of out.
void AppendF(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Fixed notation with the given number of decimals: "0.000" is FixedText(v, 3).
std::string FixedText(double value, int decimals);
// Exponent notation "0.000e-0": mantissa with the given decimals, "e", the exponent with a
// sign only when negative and at least one digit (1.500e-7, 2.300e5).
std::string ExpText(double value, int decimals);
// "0.0##": one to three decimals, trailing zeros after the first dropped (12.0, 12.346).
std::string WeightText(double value);
// printf of one value with "." as the decimal separator whatever the locale, for the
// lines whose numbers are read back with strtod-like parsing ("%.3e", "%.12g").
std::string PointText(const char* format, double value);
// The shortest text that reads back to exactly the same double (for values the file must
// restore to the bit, such as fitted kinetic parameters).
std::string RoundTripText(double value);

}  // namespace delvorin
