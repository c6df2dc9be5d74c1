// What the writer and the reader of the Compound page's lines share: the colour mode bits
// of the analyte lines (the one-line text form of a cell or box is in method_text.h).
#pragma once

#include "io/method_text.h"

namespace delvorin {

// Colour mode bits OR-ed into every analyte's colour word (its low four bits are the
// colour number): colours by analyte, by concentration, or by flow cell.
inline constexpr int kByAnalyteBits = 16;
inline constexpr int kByConcentrationBits = 32;
inline constexpr int kByFlowCellBits = 48;
inline constexpr int kColourNumberBits = 15;
inline constexpr int kColourModeBits = 240;

}  // namespace delvorin
