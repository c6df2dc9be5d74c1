/*
 * Formats the ends of a confidence interval as short numbers: ShortNumberText prints with %g and
 * passes the result to CompactExponent, and IntervalText picks the bracketed, one-sided or n.d.
 * form, raising the digit count until the two ends differ.
 */
#include "fit/interval_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace delvorin {

std::string CompactExponent(const std::string& text) {
  const size_t e = text.find('e');
  if (e == std::string::npos) return text;
  std::string exponent = text.substr(e + 1);
  const bool negative = !exponent.empty() && exponent[0] == '-';
  // The sign is noted before it is stripped, so "e-06" keeps its minus while "e+10" loses its
  // plus.
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return text.substr(0, e) + "e" + (negative ? "-" : "") + exponent;
}

std::string ShortNumberText(double value, int digits) {
  // Between 1 and 1e5 the whole number is written ("533", not "5.3e2").
  const double a = std::fabs(value);
  // Example: 533 at two digits has log10 2.7, so three digits are used and %g prints 533 rather
  // than 5.3e+02.
  if (a >= 1 && a < 1e5) digits = std::max(digits, static_cast<int>(std::log10(a)) + 1);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return CompactExponent(buffer);
}

std::string IntervalText(const ParameterInterval& ci, const IntervalEndText& end) {
  if (ci.Computed == 0) return {};
  // An empty std::function means no writer was given, so the default one is wrapped in.
  const IntervalEndText write =
      end ? end : IntervalEndText([](double v, int d) { return ShortNumberText(v, d); });
  // An end counts only when flagged determined and finite; an infinite or NaN end falls to the
  // one-sided or n.d. form.
  const bool low = ci.LowDetermined != 0 && std::isfinite(ci.Low);
  const bool high = ci.HighDetermined != 0 && std::isfinite(ci.High);
  if (low && high) {
    // Two digits, more while the ends read alike.
    for (int digits = 2; digits <= 5; ++digits) {
      const std::string a = write(ci.Low, digits);
      const std::string b = write(ci.High, digits);
      // At five digits the pair is returned even if the ends still read alike.
      if (a != b || digits == 5) return "[" + a + ", " + b + "]";
    }
  }
  if (high) return "<" + write(ci.High, 2);
  if (low) return ">" + write(ci.Low, 2);
  return kNotDetermined;
}

}  // namespace delvorin
