// What the writer and the reader of the Compound page's lines share: the colour mode bits
// of the analyte lines and the text form of a table cell or box on one line.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

// Colour mode bits OR-ed into every analyte's colour word (its low four bits are the
// colour number): colours by analyte, by concentration, or by flow cell.
inline constexpr int kByAnalyteBits = 16;
inline constexpr int kByConcentrationBits = 32;
inline constexpr int kByFlowCellBits = 48;
inline constexpr int kColourNumberBits = 15;
inline constexpr int kColourModeBits = 240;

// A text as one field of a line: tabs, line ends and the end-of-text byte would cut the
// line or the file short, so each becomes a blank.
inline std::string OneLineText(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\t' || c == '\n' || c == '\r' || c == '\x1a') c = ' ';
  return line;
}

}  // namespace delvorin
