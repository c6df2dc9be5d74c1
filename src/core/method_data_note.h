// What the Data page says after a method file was read without its curves, so that an
// almost empty window explains itself: the method set the pages up, and where the data can
// come from.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

// The note while the last method file read brought no curves and no data were loaded since;
// "" otherwise.
std::string MethodWithoutDataNote(const Analysis& a);

}  // namespace delvorin
