// Texts of a 95 % confidence interval: "[1.2e5, 1.9e5]" when both ends are determined, a
// one-sided limit ("<2e-6", ">3.4e4") when only one is, "n.d." when neither is. The ends are
// written with as few significant digits (two to five) as keep them apart, so that a narrow
// interval does not print as "[1.2e5, 1.2e5]".
#pragma once

#include <functional>
#include <string>

#include "fit/parameter_interval.h"

namespace delvorin {

inline constexpr const char* kNotDetermined = "n.d.";

// A number in `digits` significant digits, in the short form of the rate limits: "%.*g"
// without the exponent's plus sign and leading zeros (1.2e5, 2e-6, 0.05), and numbers from
// 1 to 1e5 with all their whole digits (533, 12.3).
std::string ShortNumberText(double value, int digits);

// A number printed with %g with its exponent shortened: "2e-06" becomes "2e-6", "1e+10"
// "1e10".
std::string CompactExponent(const std::string& text);

// Writes one end in a given number of significant digits (ShortNumberText when not given).
using IntervalEndText = std::function<std::string(double value, int digits)>;

// The interval's text; "" when it was not computed.
std::string IntervalText(const ParameterInterval& ci, const IntervalEndText& end = {});

// Whether both ends of a computed interval are determined.
inline bool BothEndsDetermined(const ParameterInterval& ci) {
  return ci.Computed != 0 && ci.LowDetermined != 0 && ci.HighDetermined != 0;
}

}  // namespace delvorin
