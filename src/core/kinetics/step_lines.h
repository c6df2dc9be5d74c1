// The injection lines of the kinetics graph. A multi-cycle flow cell shows its "Inj start"
// and "Inj end" lines, both draggable. A single-cycle flow cell shows the start and end of
// every step of the Steps table; the step being edited (the table's selected row) has the
// draggable pair, and dragging one of its lines writes that row's start or end (one undo
// step per drag, as typing a time is one step).
#pragma once

#include <vector>

namespace delvorin {

class Analysis;

struct StepLine {
  double Start = 0;  // s, on the aligned time axis
  double End = 0;
};

struct KineticsLines {
  bool Draggable = false;  // the start and end lines are shown and can be dragged
  double Start = 0;        // their times
  double End = 0;
  std::vector<StepLine> Fixed;  // the other steps' lines, drawn but not dragged
};

// The lines of the chosen flow cell's kinetics graph.
KineticsLines KineticsGraphLines(const Analysis& a);

// The graph's start (start true) or end line was dragged to t: the edited step's row of a
// single-cycle flow cell, else the flow cell's "Inj start" or "Inj end".
void KineticsLineDragged(Analysis& a, bool start, double t);

// Writes t into the start (start true) or end of row `row` of flow cell fc's Steps table
// (the rows of loaded curve `curve` for "Separate", -1 the flow cell's), as the user's
// change: undoable, refit needed. False when there is no such row.
bool SetStepTime(Analysis& a, int fc, int curve, int row, bool start, double t);
// The same without an undo step (an undo or redo puts the time back so).
bool WriteStepTime(Analysis& a, int fc, int curve, int row, bool start, double t);

}  // namespace delvorin
