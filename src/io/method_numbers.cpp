/*
 * Formats numbers for the method file: FixedText and ExpText print with printf and turn the
 * decimal mark into the locale's separator, WeightText trims FixedText's zeros, PointText forces
 * ".", RoundTripText uses ExactNumber. Non-finite values become "nan", "inf" or "-inf" except in
 * PointText.
 */
#include "io/method_numbers.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "fit/number_text.h"
#include "io/titled_pairs_writer.h"

namespace delvorin {

namespace {

std::string WithSeparator(std::string text) {
  const char separator = LocaleDecimalSeparator();
  // Both marks are replaced, so the result is the same whichever separator printf used.
  for (char& c : text)
    if (c == '.' || c == ',') c = separator;
  return text;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

}  // namespace

void AppendF(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf only measures and consumes its list, so it runs on a copy and args stays
  // fresh for the real print.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    const size_t old = out.size();
    // One extra byte holds the terminating NUL, which the next resize drops; n of zero or less
    // appends nothing.
    out.resize(old + static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data() + old, static_cast<size_t>(n) + 1, format, args);
    out.resize(old + static_cast<size_t>(n));
  }
  va_end(args);
}

std::string FixedText(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return WithSeparator(buffer);
}

std::string ExpText(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", decimals, value);
  std::string text(buffer);
  const size_t e = text.find('e');
  if (e == std::string::npos) return WithSeparator(text);
  const std::string mantissa = text.substr(0, e);
  // atoi drops the sign "+" and leading zeros: "1.500e-07" gives exponent -7, so "1.500e-7".
  const int exponent = std::atoi(text.c_str() + e + 1);
  return WithSeparator(mantissa) + "e" + std::to_string(exponent);
}

std::string WeightText(double value) {
  // "12.340" trims to "12.34"; "12.000" stops at "12.0", since the character before the last is
  // then the separator.
  std::string text = FixedText(value, 3);
  if (!std::isfinite(value)) return text;
  // Keep at least one decimal.
  while (text.size() >= 2 && text.back() == '0' &&
         text[text.size() - 2] != LocaleDecimalSeparator())
    text.pop_back();
  return text;
}

std::string PointText(const char* format, double value) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, value);
  std::string text(buffer);
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

std::string RoundTripText(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  return ExactNumber(value);
}

}  // namespace delvorin
