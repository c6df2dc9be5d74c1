// The short decimal cells of a data line read eight at a time, one cell in each 64-bit lane
// of a vector register, on processors that have such registers (checked once, at run time).
// Each cell is read as ShortDecimalCell reads it (exact_decimal.h), so the doubles are the
// same bit for bit. Internal to src/io.
#pragma once

#include <cstddef>
#include <cstdint>

namespace delvorin::textscan {

// True when this processor reads cells in lanes; ReadShortCells must not be called otherwise.
bool ShortCellLanes() noexcept;

// Reads count cells of line: cell i runs from ends[i - 1] + 1 up to ends[i] (ends[-1] must be
// -1, the ends must rise). Each cell that is a short decimal, [-]digits[.digits] or with a
// "," of at most eight characters (the sign included), gets its value in values[i]; every
// other cell sets bit i % 8 of failed[i / 8], its value left undefined (a negative cell of
// nine characters, which ShortDecimalCell takes, is among them). The eight bytes from each
// cell's start must be readable.
void ReadShortCells(const char* line, const int32_t* ends, size_t count, double* values,
                    uint8_t* failed) noexcept;

// The places of the first count tabs of the size characters at line, in tabs (rising):
// their number (count at most). Only the line's own characters are read; tabs must have room
// for count + 64 places, of which those past the tabs found may be overwritten.
size_t FindTabs(const char* line, size_t size, int32_t* tabs, size_t count) noexcept;

}  // namespace delvorin::textscan
