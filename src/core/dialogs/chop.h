// Chopping: one long recorded cycle that holds several injections becomes several
// injections. The curves of the injections selected in the Data page's injection table are
// cut at times the user places on a graph; each piece becomes a loaded curve with its own
// injection number, its own time origin (the cut before it) and its own cell in both
// injection tables. A chop changes only the loaded curves, their information and the
// injection tables, and records no undo step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/cell_table.h"

namespace delvorin {

class Analysis;

struct ChopDialog {
  // The cut times in seconds, ascending (the graph's chop marks).
  std::vector<double> ChopCuts;
  // For scripts: the injection table cells whose injections are chopped, selected when the
  // dialog opens. Empty: the table's own selection, as in the window.
  std::vector<CellPos> ChopSelection;
  // The graph's flag word of every loaded curve: only the chopped curves are drawn.
  std::vector<int32_t> CurveFlags;
  bool Open = false;
};

// One piece of a cut curve: its points, times shifted to the piece's own origin.
struct ChopPiece {
  std::vector<double> X;
  std::vector<double> Y;
  std::vector<int32_t> PointFlags;
};

// Cuts the points (x ascending) at the ascending cut times: piece 0 keeps the times up to
// and including the first cut, piece k >= 1 the times after cut k - 1 up to and including
// cut k (the last piece the rest), shifted by -cut(k - 1). Always cuts.size() + 1 pieces; a
// piece into which no point falls is empty.
std::vector<ChopPiece> CutCurve(const double* x, const double* y, const int32_t* flags, int count,
                                const std::vector<double>& cuts);

// The graph's flag words for the chop: every loaded curve not shown, except the curves of
// the injections selected in the Data page's injection table, which are drawn in their
// colours, none bold. Returns the number of curves that are shown (chopped).
int ChopDisplayFlags(const Analysis& a, std::vector<int32_t>& flags);

// The command's first half: with data loaded and at least one curve in the selected cells,
// fills the dialog (no cuts yet, the graph's flag words) and opens it; false otherwise, and
// nothing changes. A script's ChopSelection is selected in the table first.
bool ChopItemClick(Analysis& a);

// After OK with at least one cut: chops the curves of the selected injections at the cuts,
// lays out the injection tables and runs the pipeline from the cut stage. The dialog is
// closed; with no cuts nothing changes. False when nothing was chopped.
bool ApplyChop(Analysis& a, std::vector<double> cuts);
// The dialog closed without chopping.
void CloseChopDialog(Analysis& a);

// Both injection tables gain n more copies of each selected cell of the Data page's table
// (texts and marks, the analyte table's cell at the same place with it), right after it, so
// that each chopped injection has one cell per piece. The tables are written back column by
// column with the Rows counter's rows.
void RepeatSchemeCells(Analysis& a, int n);

// A time window that no longer lies inside the data is emptied and refilled with the
// default window; the others are kept.
void RefitTimeWindowsAfterChop(Analysis& a);

// "100", "100, 250.5" or "100;250" as ascending cut times; false for anything else.
bool ParseChopCuts(const std::string& text, std::vector<double>& cuts);
// The cuts as the control shows them: "100,250.5".
std::string ChopCutsText(const std::vector<double>& cuts);

}  // namespace delvorin
