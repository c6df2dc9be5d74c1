// The reorder dialog's model: one row per loaded curve that gives it a new injection number
// and flow cell, the checks made on OK, and the renumbering that follows. A reorder changes
// only the injection and flow-cell numbers of the loaded curves (everything else travels
// with its curve) and records no undo step.
#pragma once

#include <string>

#include "core/cell_table.h"

namespace delvorin {

class Analysis;

// Columns of the reorder table. Column 0 (the table's header column) holds the curve
// numbers; the old numbers cannot be edited.
inline constexpr int kReorderOldInjection = 1;
inline constexpr int kReorderOldFlowCell = 2;
inline constexpr int kReorderNewInjection = 3;
inline constexpr int kReorderNewFlowCell = 4;
inline constexpr int kReorderColumns = 5;
inline constexpr int kReorderColumnWidth = 54;  // pixels

struct ReorderDialog {
  CellTable ReorderGrid{kReorderColumns, 1};
  // Whether the dialog may close: set at every OK press and by Cancel, cleared by a failed
  // check.
  bool CloseAllowed = true;
  // Filled for a use and not closed yet (the batch command fills it on first use).
  bool Open = false;
};

// The command's first half: fills the table from the loaded curves (title row, then curve
// c + 1, its injection and flow cell twice) and opens the dialog. False, with nothing
// filled, when no curve is loaded.
bool ReorderItemClick(Analysis& a);
// The checks of the table: "" when every row is valid, otherwise the message to show.
std::string CheckReorderTable(const CellTable& grid);
// OK: the checks, with their message shown in a box captioned "Reorder error". True (and
// CloseAllowed set) when the dialog may close.
bool ReorderOkClick(Analysis& a);
// Cancel: the dialog closes and nothing changes.
void ReorderCancelClick(Analysis& a);
// After OK: every curve takes its new numbers, the injection tables are laid out for them
// and the whole pipeline runs. The dialog is closed.
void ApplyReorder(Analysis& a);

}  // namespace delvorin
