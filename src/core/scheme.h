// The experiment scheme: which concentration (Data page) and which analyte (Compound page)
// each injection had. Both injection tables share one plate-like layout: with R rows,
// injection n sits in column (n - 1) div R + 1, row (n - 1) mod R + 1, so the injections
// fill the table column by column. Column 0 holds the row numbers, row 0 the column letters
// "A", "B", ...; "B3" is column 2, row 3.
//
// The stages read the scheme through CurveInfo.Concentration and CurveInfo.Analyte, which
// the functions here keep up to date.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_table.h"

namespace delvorin {

class Analysis;

// The cell of injection n (1-based) in a table of `rows` data rows.
CellPos InjectionCell(int injection, int rows);
// The injection of a cell; 0 for a header cell.
int InjectionOfCell(CellPos cell, int rows);
// "B3" for column 2, row 3 (columns beyond Z go on "AA", "AB", ...).
std::string CellName(CellPos cell);
// The cell a name such as "B3" or "b3" denotes; nothing for a malformed name.
std::optional<CellPos> ParseCellName(std::string_view name);
// The column title of table column col (1 = "A").
std::string ColumnLetters(int col);

// A whole number as the tables hold it ("12", " 3 "), or defaultValue for anything else.
int WholeNumber(std::string_view text, int defaultValue);

// The concentration (M, or a negative code) of injection n from its injection table cell:
// a literal ("250n", "2.5e-7", "0"), a code ("d", "x"), or a dilution position ("3": the
// stock divided twice by the dilution factor). 0 outside the table. A cell in error
// ("31n32n", see cell_checks.h) gives the no-concentration code: its injection is left out,
// rather than read as a wrong amount, a blank or a solvent standard.
double ConcentrationOfInjection(const Analysis& a, int injection);
// Whether a concentration cell holds a code (dmso, x, or a "greater than" amount), whose
// injection has no analyte. A cell in error is no code: its analyte number is kept for
// when the slip is mended.
bool IsCodeText(const std::string& text);
// The analyte number in injection n's Compound page cell; 0 when empty or unreadable.
int AnalyteOfInjection(const Analysis& a, int injection);

// Concentration of every loaded curve from its injection's cell.
void RecomputeConcentrations(Analysis& a);
// Concentration of loaded curve i, recomputed first if the table or the dilution boxes
// changed since the last recomputation.
double ConcentrationOfCurve(Analysis& a, int curve);
// Concentration of the first loaded curve of injection n that is not hidden; -2 (no
// concentration) when there is none.
double FirstConcentrationOfInjection(Analysis& a, int injection);
// Analyte of every loaded curve from its injection's Compound page cell, and the
// concentrations again if the table or the dilution boxes changed (before every run).
void AssignAnalytes(Analysis& a);

// Lays both injection tables out for the loaded injections and the Rows counter, keeping
// every injection's text, and hides the curves of hidden or missing injections.
void LayoutScheme(Analysis& a);
// Makes the analyte cell of every injection with a concentration (0 or more) editable and
// blocks the others (codes, hidden or missing injections).
void UpdateAnalyteCells(Analysis& a);
// Hidden curves to the injection table: a cell that is not blocked is hidden exactly when
// every loaded curve of its injection is hidden; when its text is a concentration (not a
// code) the analyte cell at the same place is blocked with it and unblocked without.
void SyncHiddenCells(Analysis& a);

// The Rows counter changed.
void RowUpDownClick(Analysis& a);
// The stock concentration or dilution factor box changed.
void StockConcBoxChange(Analysis& a);
void DilutionBoxChange(Analysis& a);
// A cell of the Data page's injection table was edited by the user.
void SchemeGridEdited(Analysis& a);

// The injection table the table commands act on when they come from elsewhere (a key in
// another table): the Data page's on the Data page, the Compound page's otherwise.
CellTable& ActiveSchemeTable(Analysis& a);

// The table pop-up commands, on the table the menu was opened on.
void SchemeHideClick(Analysis& a, CellTable& table);
void SchemeUnhideClick(Analysis& a, CellTable& table);
// "Bold": every loaded curve of a selected injection is drawn bold (until the selection of
// the Data page's table next changes the emphasis).
void SchemeBoldClick(Analysis& a, CellTable& table);
enum class SchemeUnit { Dilution, Pico, Nano, Micro, Milli, Molar };
void SchemeUnitsClick(Analysis& a, CellTable& table, SchemeUnit unit);
void SchemeFillClick(Analysis& a, CellTable& table);
// The cell text with its unit replaced (what "Units..." writes).
std::string TextInUnit(const std::string& text, SchemeUnit unit);

// The selection of the Data page's injection table changed: curves of selected injections
// are drawn bold. Returns the loaded curves whose emphasis changed.
std::vector<int> SchemeSelectionChange(Analysis& a);
// Whether the Data page's injection table has a cell selected other than the injection cell
// of loaded curve c: the Data graph then stops showing c alone.
bool SelectionLeavesCurve(const Analysis& a, int curve);
// A double click on loaded curve c of the Data graph selects its injection's cell alone;
// c = -1 (beside the curves) clears the selection.
void SelectInjectionOfCurve(Analysis& a, int curve);

}  // namespace delvorin
