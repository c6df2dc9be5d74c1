/*
 * Writes a parameter block's text, cut to a length and to the block's text field, and formats
 * injection times for display.
 */
#include "core/kinetics/kinetics_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fit/number_text.h"

namespace delvorin {

void SetBlockText(ParameterBlock& block, const std::string& text, size_t maxLength) {
  // The cut is the smallest of the text's length, the caller's limit and the field's size less
  // one, so the terminator written next always fits.
  const size_t n = std::min({text.size(), maxLength, sizeof block.Text - 1});
  std::memcpy(block.Text, text.data(), n);
  block.Text[n] = '\0';
}

void SetBlockValueText(ParameterBlock& block) {
  SetBlockText(block, FormatCompactWithSd(block.Sd, block.Value), kValueTextLength);
}

std::string KineticsTimeText(double seconds) {
  char rounded[32];
  std::snprintf(rounded, sizeof rounded, "%.4g", seconds);
  char text[400];
  // Rounding to four significant digits first and then printing two decimals: 1234.567 becomes
  // "1235" and then "1235.00"; 0.012345 becomes "0.01235" and then "0.01".
  std::snprintf(text, sizeof text, "%.2f", std::strtod(rounded, nullptr));
  return text;
}

}  // namespace delvorin
