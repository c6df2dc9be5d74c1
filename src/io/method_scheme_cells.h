// The injection table of the Data page in the method file: its size ("Rows:", "Cols:") and
// its cells after "Grid:", row by row.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

// Largest injection table a method file may ask for.
inline constexpr int kMaxSchemeColumns = 10000;

// "Rows:", "Cols:", "Grid:" and the cells of every row, then an empty line.
void AppendSchemeCells(std::string& out, const Analysis& a);

}  // namespace delvorin
