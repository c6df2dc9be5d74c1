// The data a method file carries inside: the binary block after "Input bin 1:" and the
// titled pair table after "Input data:". Both are read beside the analysis and take the
// place of the loaded curves only once read whole.
#pragma once

#include <string_view>

namespace delvorin {

class Analysis;

// The binary block of the method file held in bytes. False (no curves loaded) when the file
// has no "Input bin 1:" line or its block is damaged; the damaged block is told.
bool ReadEmbeddedBinaryBytes(Analysis& a, std::string_view bytes);

// The titled pair table that starts at position of text (the line after "Input data:").
// False (no curves loaded) when it cannot be read whole; told to the user.
bool ReadEmbeddedTable(Analysis& a, std::string_view text, size_t position);

}  // namespace delvorin
