// The number cells of the window's tables, checked as the user types them: a text that the
// program would not read as the user meant it ("31n32n", "3.5x", "150kDa") is marked in its
// cell, named in the Data page's warning panel and the batch report, and not used as a
// number (see each table's reader: a concentration cell in error gives no concentration, a
// weight or rate constant in error reads as an empty cell). Its text is kept as typed.
#pragma once

#include <string>
#include <vector>

#include "core/cell_table.h"

namespace delvorin {

class Analysis;

// What is wrong with a cell text, empty when nothing is; the first line names the fault
// ("'31n32n' is not a concentration"), the rest tells what the cell accepts.
std::string ConcentrationCellError(const std::string& text);
std::string AnalyteCellError(const std::string& text);
std::string WeightCellError(const std::string& text);
std::string NumberCellError(const std::string& text);

// The checks of the injection tables and the analyte table (the kinetics table sets its
// own, since its columns follow the model shown).
void ConnectCellChecks(Analysis& a);

struct CellProblem {
  const char* page;   // "Data", "Compound", "Kinetics"
  const char* table;  // the table's control name, as --set names it
  CellPos cell;
  std::string text;  // "A2: '31n32n' is not a concentration"
};

// Every cell in error, table by table, each column by column from the top.
std::vector<CellProblem> CellProblems(const Analysis& a);

// The Data page's warning panel: the injection cells in error, one a line, and what
// becomes of their injections; empty when there are none.
std::string SchemeWarningText(const Analysis& a);

}  // namespace delvorin
