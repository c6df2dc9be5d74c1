// The text clipboard of the page tables: "Copy table", "Copy no sd" and "Paste table" of the
// analyte, ligand and affinity tables. The window moves these texts through the system
// clipboard.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

class Analysis;
class CellTable;

// Every row and column, titles included: the cell markers "^", "@" and "#" (the first of
// each) removed, cells joined by tabs, every row ended by a line feed.
std::string CopyTableText(const CellTable& table);
// The same, without the standard deviations in parentheses of the value cells ("12.35(2)"
// gives "12.35", "5.3(2)nM" gives "5.3nM"; "2.5e-7(3)" stays whole).
std::string CopyNoSdText(const CellTable& table);
// Writes a tab- and line-separated text into the table's cells, leaving the title rows and
// columns and the last column (a row's colour) alone. Returns the number of cells written.
int PasteTableText(CellTable& table, std::string_view text);
// "Paste table" on the analyte table: the paste, then the analyte selector refilled and the
// injection scheme marked edited.
int PasteCompoundTable(Analysis& a, std::string_view text);
// "Paste table" on the ligand table: the paste, and the method marked edited when a name
// changed hands (the names are saved with the method).
int PasteLigandTable(Analysis& a, std::string_view text);

}  // namespace delvorin
