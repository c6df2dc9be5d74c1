// The text lines of the printed report: the file name at the foot of each page and the
// method details, each detail line present only when its setting is in use.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

class Analysis;

// The data file's name as the report heads and foots its pages: without its folder (the
// text after the last "\", "/" or ":") and without its extension (the text before the last
// "."), its first letter in upper case.
std::string ReportFileName(const std::string& path);

// The method details in print order: the experiment's lines that say something, the
// dilution series, the time windows and switches of the stages that are on, the ligand
// names the user gave, the bound window, the concentrations of the percent-bound
// calculation and the kinetic fit windows, then one empty line.
std::vector<std::string> MethodDetailLines(const Analysis& a);

}  // namespace delvorin
