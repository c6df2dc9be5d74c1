// The two halves of the fit lines: the affinity blocks with their percent calc, and the
// kinetics lines with the fit controls and every in-use curve's kinetic record.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

// Rows 49 and 50: one block per flow cell whose affinity fit is on, then "Percent calc:".
void WriteAffinityBlocks(std::string& out, const Analysis& a);
// Rows 51 to 55: "Kinetics:" per flow cell with a model, and when there is one, the fit
// controls, options and the parameter lines of every loaded curve whose record is in use.
void WriteKineticsLines(std::string& out, const Analysis& a);

}  // namespace delvorin
