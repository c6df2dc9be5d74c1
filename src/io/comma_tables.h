// Comma-separated pair tables, as spreadsheet programs and instrument software export them
// ("CSV"): the titled and the headed pair tables with commas between the cells. The loader
// sends a file here when its first line holds a comma and no tab; tab-separated tables
// never come here. Both readers keep the contract of the tab readers (text_readers.h) and
// their messages; besides, they
//   - read cells quoted or not, with blanks around them, and a decimal comma inside quotes;
//   - read a last line that has no line end (files written without a final line feed);
//   - give a point only where both cells of the pair hold a number (an empty cell, "NaN"
//     or a word gives none).
#pragma once

#include <string>
#include <string_view>

#include "io/read_context.h"

namespace delvorin {

// Titles that name flow cell and cycle: "Fc=2-13_X,Fc=2-13_Y" (flow cell 2, cycle 13),
// "Fc=2-1-13_X" (flow cell 2 referenced against flow cell 1, cycle 13) or our own export's
// "081208a Fc=2 - 5_X". Flow cell from the title; injection = rank of the cycle number in
// order of first appearance. A title without that form makes an injection of its own on
// flow cell 1.
bool ReadCommaTitledPairs(const std::string& path, ReadContext& context);
bool ReadCommaTitledPairsText(std::string_view text, ReadContext& context);

// One title line, then X/Y pairs; flow cell 1, injections 1, 2, ... A response title that
// is an amount ("300", "9.375000", "300 nM", "1.5uM") gives the curve's concentration in
// M; a bare number is taken in nM, the unit SPR dilution series are written in.
bool ReadCommaHeadedPairs(const std::string& path, ReadContext& context);
bool ReadCommaHeadedPairsText(std::string_view text, ReadContext& context);

// The concentration in M that a response title names, or 0 when it names none.
double ConcentrationOfTitle(std::string_view title);

}  // namespace delvorin
