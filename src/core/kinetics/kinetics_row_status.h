// The Kinetics table's "Status" column: how the fit of each row's group ended, shown while
// some row of the flow cell did not converge (a green lamp already says that all did), and
// what a copy of the table carries beside each value: value(sd) and its 95 % interval.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

inline constexpr const char* kKinStatus = "Status";

// Adds, fills or removes the column after "Res sd" for the rows of the chosen flow cell.
void ShowRowStatus(Analysis& a);

// "95 % CI" on the Kinetics page: the table shows the intervals in place of value(sd).
void KineticsCiCheckClick(Analysis& a);

// The text a copy of cell (col, row) of KineticsGrid writes: for a parameter, KD or
// half-life cell of a converged row, its value(sd) and, when computed, its interval
// ("2.49(4)e5 [2.4e5, 2.6e5]"), whichever of them the cell shows; "" for every other cell
// (the copy then takes the cell as shown).
std::string KineticsCopyText(const Analysis& a, int col, int row);

}  // namespace delvorin
