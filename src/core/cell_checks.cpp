/*
 * Checks cell texts for the window's tables and lists the cells in error. Each check returns empty
 * for an accepted text, or a fault built by Fault: the quoted text, what it is not, then after a
 * newline what the cell accepts. ConnectCellChecks installs the checks as the tables' CellCheck.
 * CellProblems and SchemeWarningText then walk the tables through AddProblems, which keeps only
 * each fault's first line, prefixed with the cell's name. A table with no check installed
 * contributes nothing.
 */
#include "core/cell_checks.h"

#include "core/analysis.h"
#include "core/scheme.h"
#include "fit/number_check.h"

namespace delvorin {

namespace {

// The typed text is quoted as it stands; everything after the newline is the hint that FirstLine
// later cuts off for the problem lists.
std::string Fault(const std::string& text, const char* what, const char* accepted) {
  return "'" + text + "' is not " + what + "\n" + accepted;
}

// The first line of a check's answer.
std::string FirstLine(const std::string& error) {
  // With no newline, find gives npos and substr keeps the whole error.
  return error.substr(0, error.find('\n'));
}

void AddProblems(const CellTable& table, const char* page, const char* name,
                 std::vector<CellProblem>& out) {
  // A table without a check has no cell in error and is skipped whole.
  if (!table.CellCheck) return;
  // Column 0 and row 0 are never visited; the outer loop runs over columns, so problems come
  // column by column from the top.
  for (int col = 1; col < table.ColCount(); ++col) {
    for (int row = 1; row < table.RowCount(); ++row) {
      const std::string error = table.CellError(col, row);
      if (!error.empty())
        out.push_back({page, name, {col, row}, CellName({col, row}) + ": " + FirstLine(error)});
    }
  }
}

}  // namespace

std::string ConcentrationCellError(const std::string& text) {
  if (IsConcentrationText(text)) return {};
  return Fault(text, "a concentration",
               "Type an amount (250n, 2.5e-7, 1.5uM), a dilution position (1, 2, 3, ...), 0 for "
               "a blank, dmso for a solvent standard or x for none.\nUntil then the injection "
               "is left out.");
}

std::string AnalyteCellError(const std::string& text) {
  // A blank or whitespace-only cell is accepted as empty; any other text passes only when
  // WholeNumber yields a value of zero or more.
  if (text.find_first_not_of(" \t") == std::string::npos || WholeNumber(text, -1) >= 0) return {};
  return Fault(text, "an analyte number", "Type the number of a row of the analyte table.");
}

std::string WeightCellError(const std::string& text) {
  if (IsWeightText(text)) return {};
  return Fault(text, "a molecular weight",
               "Type the weight in g/mol (Da), such as 150000 or 342.4.\nUntil then the "
               "analyte is scaled as with an empty cell.");
}

std::string NumberCellError(const std::string& text) {
  // As with the analyte check, blank text passes and reads as empty.
  if (text.find_first_not_of(" \t") == std::string::npos || IsNumberText(text)) return {};
  return Fault(text, "a number",
               "Type a number such as 1.2e5 or 0.003.\nUntil then the cell reads as empty.");
}

void ConnectCellChecks(Analysis& a) {
  // Every cell of the Data scheme grid is checked as a concentration, whatever its column.
  a.Page.Data.SchemeGrid.CellCheck = [](const CellTable&, int, int, const std::string& text) {
    return ConcentrationCellError(text);
  };
  a.Page.Compound.AnalyteSchemeGrid.CellCheck =
      [](const CellTable&, int, int, const std::string& text) { return AnalyteCellError(text); };
  // Only the weight column of the analyte table is checked; every other column always passes.
  a.Page.Compound.CompoundGrid.CellCheck = [](const CellTable&, int col, int,
                                              const std::string& text) {
    return col == kCompoundWeight ? WeightCellError(text) : std::string();
  };
}

std::vector<CellProblem> CellProblems(const Analysis& a) {
  std::vector<CellProblem> out;
  AddProblems(a.Page.Data.SchemeGrid, "Data", "SchemeGrid", out);
  AddProblems(a.Page.Compound.AnalyteSchemeGrid, "Compound", "AnalyteSchemeGrid", out);
  AddProblems(a.Page.Compound.CompoundGrid, "Compound", "CompoundGrid", out);
  // The kinetics table's check is installed elsewhere; until it is, AddProblems skips that table.
  AddProblems(a.Page.Kinetics.KineticsGrid, "Kinetics", "KineticsGrid", out);
  return out;
}

std::string SchemeWarningText(const Analysis& a) {
  std::vector<CellProblem> problems;
  // Only the Data scheme grid counts here, since its faulty cells are the ones that drop
  // injections.
  AddProblems(a.Page.Data.SchemeGrid, "Data", "SchemeGrid", problems);
  if (problems.empty()) return {};
  std::string text;
  for (const CellProblem& p : problems) text += p.text + "\n";
  // The closing sentence is singular for exactly one problem and plural otherwise.
  return text + (problems.size() == 1
                     ? "This injection is left out until its cell is corrected."
                     : "These injections are left out until their cells are corrected.");
}

}  // namespace delvorin
