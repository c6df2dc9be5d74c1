// The graph pop-up commands on the command line: hide, unhide, label and unlabel the points
// of a rectangle, and exclude or include a line. Each acts as the window's command does on
// the graph of a slot that shows all curves (slots 9 and 10: the affinity graph of their
// records), with the rectangle given in data units.
#pragma once

#include <string>

namespace delvorin {

class Analysis;
class JsonWriter;

// "SLOT:X1,Y1,X2,Y2".
bool RunHidePoints(Analysis& a, const std::string& argument, std::string& error);
bool RunUnhidePoints(Analysis& a, const std::string& argument, std::string& error);
bool RunLabelPoints(Analysis& a, const std::string& argument, std::string& error);
bool RunUnlabelPoints(Analysis& a, const std::string& argument, std::string& error);
// "SLOT:CURVE", the curve's index in that slot.
bool RunExcludeLine(Analysis& a, const std::string& argument, std::string& error);

// The report's "graphMarks": loaded points per hide level, labelled points and records,
// hidden and excluded loaded curves.
void WriteGraphMarks(const Analysis& a, JsonWriter& json);

}  // namespace delvorin
