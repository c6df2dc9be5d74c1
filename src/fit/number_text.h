// Number texts: how every number is shown in boxes, tables, read-outs and print, and how
// typed or stored text is read back. Stateless, no dependencies beyond the standard library.
//
// Concentrations and dissociation constants are in mol/l (M). Two negative concentrations
// are codes, not amounts: kDmsoCode (a solvent calibration injection, shown "dmso") and
// kNoConcentrationCode (an injection without a concentration, shown "x"). Any other
// negative concentration means "greater than" its absolute value and is shown with ">".
//
// Decimal separator. The plain number texts (FormatByMagnitude, the concentration texts and
// the no-uncertainty fall-back of FormatWithSd) use the separator of the C locale, which
// the window sets from the user's environment. The value(sd) texts always use "."; they
// are built locale-independently, so a comma locale cannot leak into them. Every
// formatter that may write a separator takes it as an optional last argument, which
// defaults to LocaleDecimalSeparator().
//
// Uncertainties are written in parenthesis notation: the digit in parentheses is the
// uncertainty of the last digit shown (12.35(2) means 12.35 +/- 0.02), the sd rounded to
// one significant digit and the value rounded to the same decimal place. An sd that is
// zero, negative, NaN or infinite means "no uncertainty known": the formatter then writes
// the bare value. A NaN or infinite value is written "nan", "inf" or "-inf" by every
// formatter.
//
// None of these functions fails or throws (except std::bad_alloc). The parses accept any
// byte string and fall back to their default for anything unreadable.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

inline constexpr double kDmsoCode = -1.0;
inline constexpr double kNoConcentrationCode = -2.0;

// The C locale's decimal separator, or '.' when the locale's separator is not a single
// byte (we write and read single-byte separators only).
char LocaleDecimalSeparator();

// A plain number with a display pattern chosen by its magnitude: 0 gives "0.00",
// 0.0123 gives "0.0123", 2.5 gives "2.50", 12.3456 gives "12.35", 12345.6 gives
// "12345.6", and below 0.01 or from 100000 on the exponent form 1.234e-3, 2.50e5.
std::string FormatByMagnitude(double value, char separator = LocaleDecimalSeparator());

// A number in a display pattern: "0" a digit always written, "#" a digit written only when
// it is not a trailing zero, and an "e-0" suffix for the exponent form (one integer digit,
// a minus sign only for negative exponents). "0.00" gives 2.50, "0.00##" 12.3457 for
// 12.345678, "0.000e-0" 1.500e-7 and "0.00##e-0" 1.2345e-7 or 1.00e3.
std::string FormatWithPattern(double value, std::string_view pattern,
                              char separator = LocaleDecimalSeparator());

// value(sd) in fixed point: 12.35(2), 120(20); a value that rounds to zero gives 0(5e-2).
// Without an sd the value with two decimals.
std::string FormatWithSd(double sd, double value, char separator = LocaleDecimalSeparator());

// value(sd) of an amount in M with a metric prefix: 5.3(2)nM, 250(30)nM, 5(3) M (the
// space stands for "no prefix"). Without an sd FormatByMagnitude of the value, no unit.
std::string FormatMolarWithSd(double sd, double value, char separator = LocaleDecimalSeparator());

// value(sd) with a decimal exponent: 1.23(4)e-7. Without an sd FormatByMagnitude.
std::string FormatExpWithSd(double sd, double value, char separator = LocaleDecimalSeparator());

// The shorter of the fixed-point and the exponent value(sd) texts, and always the exponent
// text when the sd is 10 or more: 0.0123(4), 1.23(2)e5. Without an sd FormatByMagnitude.
std::string FormatCompactWithSd(double sd, double value, char separator = LocaleDecimalSeparator());

// A concentration in M (or a code) with a metric prefix and the unit: 250nM, 5.25nM,
// 1.50uM, 5.0M, 5.00e-13M, ">250nM" for -2.5e-7, "dmso", "x", "0".
std::string FormatConcentration(double concentration, char separator = LocaleDecimalSeparator());

// A concentration (or a code) in exponent form with three significant digits and no
// unit: 2.50e-7, ">2.50e-7", "dmso", "x", "0".
std::string FormatConcentrationExp(double concentration, char separator = LocaleDecimalSeparator());

// Lenient reading of a typed or stored number. Both "." and "," are taken as the decimal
// separator; a stretch in parentheses (an uncertainty) is skipped; letters other than e/E,
// plus signs and other symbols are dropped; only the text before the first inner space
// counts. So 12.35(2) gives 12.35, 1.23(4)e-7 gives 1.23e-7, 5.3(2)nM gives 5.3, "12 34"
// gives 12 and "1,5" gives 1.5. Anything that is then not a whole number text, or lies
// outside the range of a double, gives defaultValue.
double ParseNumber(std::string_view text, double defaultValue);

// Lenient reading of a concentration cell, in M. A text with "x" or "---" gives
// kNoConcentrationCode, else one with "d" (dmso, DMSO) gives kDmsoCode. Otherwise the
// number (0 if unreadable) is scaled by its prefix: p, n, u (also the micro sign) or the
// milli prefix, which is a lower-case "m" or a doubled "MM"; a single capital "M" is the
// molar unit, so "5.0M" reads 5 and "5mM" reads 0.005. A ">" anywhere in the text (where
// FormatConcentration writes one in front) makes the result the negative "greater than" amount.
double ParseConcentration(std::string_view text);

}  // namespace delvorin
