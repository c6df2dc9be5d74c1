// The two halves of the fit lines: the affinity blocks with their percent calc, and the
// kinetics lines with the fit controls and every in-use curve's kinetic record.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace delvorin {

class Analysis;
struct MethodReadState;

// Rows 49 and 50: one block per flow cell whose affinity fit is on, then "Percent calc:".
void WriteAffinityBlocks(std::string& out, const Analysis& a);
// Rows 51 to 55: "Kinetics:" per flow cell with a model, and when there is one, the fit
// controls, options and the parameter lines of every loaded curve whose record is in use.
void WriteKineticsLines(std::string& out, const Analysis& a);
// "Steps:" per single-cycle flow cell and "CurveSteps:" per curve with rows of its own.
void WriteStepLines(std::string& out, const Analysis& a);

// Reads a line of switches (0 off, anything else on) into `to` in order; a line with fewer
// notes `problem` and leaves every switch as it was.
bool ReadSwitchLine(MethodReadState& s, std::string_view line, std::string_view v,
                    std::initializer_list<bool*> to, const char* problem);

}  // namespace delvorin
