// What the Compound page's controls do: the number of analytes, the analyte and ligand
// tables, the two colour modes, and the check of the injections' analyte numbers when the
// page is left.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

// The name of injection n's analyte, or "" when its analyte number is not in the table.
std::string AnalyteNameOfInjection(const Analysis& a, int injection);

// "Number" typed (or set by its up-down counter): the analyte table gets that many rows,
// new rows named "Analyte i", the colour column follows the colour mode, and the analyte
// selector lists the names again.
void NumCompoundBoxChange(Analysis& a);
void CompoundUpDownClick(Analysis& a, int oldPosition);

// The colour buttons over the colour columns. The analyte button steps through off, by
// analyte and by concentration; the flow-cell button toggles colours by flow cell.
void AnalyteColorButtonClick(Analysis& a);
void LigandColorButtonClick(Analysis& a);

// Connects the user edits of the analyte and ligand tables to their handlers (names go to
// the selector, weights rescale, undo records every cell).
void ConnectCompoundTables(Analysis& a);

// Every editable cell of the Compound page's injection table holds an analyte of the
// table. Otherwise the first cell that does not, column by column, is reported and false
// returned.
bool CheckAnalyteNumbers(Analysis& a);

}  // namespace delvorin
