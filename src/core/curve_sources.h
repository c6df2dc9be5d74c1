// Where the loaded curves came from, in words: after a merge the injections of several
// files sit in one table, and the tooltips of the Data page's graph and of the injection
// table tell, for each curve, its title in its file and the file.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

class Analysis;
struct CurveInfo;

// Gives the curves a reader left without a source the file's name (without its folder) and,
// without a title, "Curve N" by their place in the file (counted from 1).
void NoteCurveSources(CurveInfo& info, std::string_view path);

// "run1.txt" for "/data/run1.txt" (either slash).
std::string FileNameOf(std::string_view path);

// The tooltip of loaded curve `raw`: its flow cell and injection, then its title in its file
// and the file ("Flow cell 2, injection A5\nTitle in file: 081208a Fc=2 - 5\nFile: run1.txt").
// Empty for a curve the store does not have.
std::string CurveSourceTip(const Analysis& a, int raw);

// The tooltip of an injection table cell: one line per loaded curve of the cell's injection,
// "Fc 2: 081208a Fc=2 - 5 (run1.txt)"; empty for a header cell or an injection without curves.
std::string InjectionSourceTip(const Analysis& a, int col, int row);

}  // namespace delvorin
