// Selection of CellTable: mouse presses and drags, header rows and columns, arrow keys.
#include <algorithm>

#include "core/cell_table.h"

namespace delvorin {

namespace {

bool InRect(int col, int row, CellPos a, CellPos b) {
  return col >= std::min(a.col, b.col) && col <= std::max(a.col, b.col) &&
         row >= std::min(a.row, b.row) && row <= std::max(a.row, b.row);
}

}  // namespace

void CellTable::ClearSelection() {
  for (int r = 0; r < rowCount_; ++r) {
    for (int c = 0; c < colCount_; ++c) SetSelected(c, r, false);
  }
  // Leaving the table ends a group edit even when no selection was left to clear.
  if (editPending_) {
    editPending_ = false;
    if (OnWordChange) OnWordChange(*this);
  }
  editOriginals_.clear();
  dragging_ = false;
  anchor_ = CellPos{};
  editStartText_.clear();
}

void CellTable::SetFocusCell(CellPos cell) {
  focus_ = Contains(cell.col, cell.row) ? cell : CellPos{};
  if (OnViewChange) OnViewChange();
}

CellPos CellTable::FirstSelectable(int col, int row) const {
  if (col == 0) {
    for (int c = 1; c < colCount_; ++c) {
      if (CanSelect(c, row)) return {c, row};
    }
  } else if (row == 0) {
    for (int r = 1; r < rowCount_; ++r) {
      if (CanSelect(col, r)) return {col, r};
    }
  } else if (CanSelect(col, row)) {
    return {col, row};
  }
  return {};
}

// Selects or deselects a whole row (col == 0) or column (row == 0), header cell included,
// or a single cell.
void CellTable::SelectLine(int col, int row, bool on) {
  if (col == 0) {
    for (int c = 0; c < colCount_; ++c) {
      if (CanMark(c, row)) SetSelected(c, row, on);
    }
  } else if (row == 0) {
    for (int r = 0; r < rowCount_; ++r) {
      if (CanMark(col, r)) SetSelected(col, r, on);
    }
  } else if (CanMark(col, row)) {
    SetSelected(col, row, on);
  }
}

// Sets every markable cell of the rectangle a..b that lies outside the rectangle
// exceptA..exceptB.
void CellTable::SetRect(CellPos a, CellPos b, CellPos exceptA, CellPos exceptB, bool on) {
  for (int r = std::min(a.row, b.row); r <= std::max(a.row, b.row); ++r) {
    for (int c = std::min(a.col, b.col); c <= std::max(a.col, b.col); ++c) {
      if (!InRect(c, r, exceptA, exceptB) && CanMark(c, r)) SetSelected(c, r, on);
    }
  }
}

void CellTable::PressCell(int col, int row, bool shift, bool ctrl) {
  if (!Contains(col, row) || (col == 0 && row == 0) || Blocked(col, row)) {
    if (!shift && !ctrl) ClearSelection();
    return;
  }
  if (row > 0 && RadioCol(col)) {
    RadioClick(col, row, ctrl);
    return;
  }
  if (shift && Contains(anchor_.col, anchor_.row)) {
    dragging_ = true;
    DragToCell(col, row);
    return;
  }
  if (ctrl) {
    // A header toggles its whole line as one: all on when its header cell was off.
    SelectLine(col, row, !Selected(col, row));
    editStartText_.clear();
  } else if (!Selected(col, row)) {
    ClearSelection();
    SelectLine(col, row, true);
  }
  const CellPos focus = FirstSelectable(col, row);
  if (focus.col >= 0) focus_ = focus;
  anchor_ = current_ = CellPos{col, row};
  dragging_ = true;
  if (OnViewChange) OnViewChange();
}

void CellTable::DragToCell(int col, int row) {
  if (!dragging_ || !Contains(anchor_.col, anchor_.row) || !Contains(col, row)) return;
  // A drag may cross the headers but selects body cells; one that started on a header
  // runs to the end of the table, so a column drag always takes whole columns.
  col = std::max(col, 1);
  row = std::max(row, 1);
  if (anchor_.row == 0) row = rowCount_ - 1;
  if (anchor_.col == 0) col = colCount_ - 1;
  const CellPos cell{col, row};
  if (cell == current_) return;
  const CellPos old = Contains(current_.col, current_.row) ? current_ : anchor_;
  SetRect(anchor_, old, anchor_, cell, false);
  SetRect(anchor_, cell, anchor_, old, true);
  current_ = cell;
}

// The anchor stays where the press was, so that a Shift+click after a drag spans from the
// first cell of the drag, as the selection the user sees suggests.
void CellTable::ReleaseDrag() {
  dragging_ = false;
}

void CellTable::MoveCurrent(CellMove move, bool shift) {
  CellPos start = current_;
  if (!Contains(start.col, start.row)) start = focus_;
  CellPos reached;
  if (!Contains(start.col, start.row)) {
    // Nothing to move from: the first selectable cell, column by column.
    for (int c = 1; c < colCount_ && reached.col < 0; ++c) {
      for (int r = 1; r < rowCount_ && reached.col < 0; ++r) {
        if (CanSelect(c, r)) reached = {c, r};
      }
    }
  } else {
    CellPos p = start;
    const int lastCol = colCount_ - 1;
    const int lastRow = rowCount_ - 1;
    while (true) {
      switch (move) {
        case CellMove::Down:
          if (++p.row > lastRow) p = {p.col + 1, 1};
          break;
        case CellMove::Up:
          if (--p.row < 1) p = {p.col - 1, lastRow};
          break;
        case CellMove::Right:
          if (++p.col > lastCol) p = {1, p.row + 1};
          break;
        case CellMove::Left:
          if (--p.col < 1) p = {lastCol, p.row - 1};
          break;
      }
      if (p.col < 1 || p.row < 1 || p.col > lastCol || p.row > lastRow) break;
      if (CanSelect(p.col, p.row)) {
        reached = p;
        break;
      }
    }
    if (reached.col < 0 && CanSelect(start.col, start.row)) reached = start;
  }
  if (!shift) ClearSelection();
  if (reached.col < 0) return;
  SetSelected(reached.col, reached.row, true);
  current_ = focus_ = reached;
  if (!shift || !Contains(anchor_.col, anchor_.row)) anchor_ = reached;
  if (OnViewChange) OnViewChange();
}

}  // namespace delvorin
