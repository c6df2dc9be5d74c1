// Storage, flags and the radio column of CellTable.
#include "core/cell_table.h"

#include <algorithm>
#include <utility>

namespace delvorin {

namespace {
// Returned by reference for a cell outside the table, so Text never needs a cell to hand back a
// reference.
const std::string kEmptyText;
}  // namespace

CellTable::CellTable(int colCount, int rowCount) {
  SetSize(colCount, rowCount);
}

void CellTable::SetSize(int colCount, int rowCount) {
  // Both sizes are clamped to at least 1, so cell (0, 0) always exists.
  colCount = std::max(colCount, 1);
  rowCount = std::max(rowCount, 1);
  // Cells are reallocated only when a size actually changes; the resets below run in either case.
  if (colCount != colCount_ || rowCount != rowCount_) {
    std::vector<Cell> cells(static_cast<size_t>(colCount) * static_cast<size_t>(rowCount));
    // The overlapping top-left block is moved across, and cells past the new size are dropped. For
    // example, going from 3 columns and 4 rows to 5 columns and 2 rows keeps rows 0 to 1 and
    // columns 0 to 2, and the new cells start empty.
    for (int r = 0; r < std::min(rowCount, rowCount_); ++r) {
      for (int c = 0; c < std::min(colCount, colCount_); ++c) {
        // At still indexes with the old colCount_, which is only updated after the move; the new
        // index uses the new column count.
        cells[static_cast<size_t>(r) * static_cast<size_t>(colCount) + static_cast<size_t>(c)] =
            std::move(*At(c, r));
      }
    }
    cells_ = std::move(cells);
    colCount_ = colCount;
    rowCount_ = rowCount;
  }
  // The anchor, current and focus cells may now lie outside; a selection that remains is
  // kept, but a drag or arrow walk starts afresh.
  anchor_ = CellPos{};
  if (!Contains(current_.col, current_.row)) current_ = CellPos{};
  if (!Contains(focus_.col, focus_.row)) focus_ = CellPos{};
  dragging_ = false;
  editOriginals_.clear();
  Touch();
}

bool CellTable::Contains(int col, int row) const {
  return col >= 0 && row >= 0 && col < colCount_ && row < rowCount_;
}

CellTable::Cell* CellTable::At(int col, int row) {
  if (!Contains(col, row)) return nullptr;
  return &cells_[static_cast<size_t>(row) * static_cast<size_t>(colCount_) +
                 static_cast<size_t>(col)];
}

const CellTable::Cell* CellTable::At(int col, int row) const {
  // Shares the bounds check of the non-const overload; that overload only computes an address and
  // changes nothing.
  return const_cast<CellTable*>(this)->At(col, row);
}

const std::string& CellTable::Text(int col, int row) const {
  const Cell* cell = At(col, row);
  return cell ? cell->text : kEmptyText;
}

void CellTable::SetText(int col, int row, std::string text) {
  Cell* cell = At(col, row);
  if (!cell) return;
  cell->text = std::move(text);
  Touch();
}

const std::string& CellTable::HeaderUnit(int col) const {
  static const std::string kNone;
  // headerUnits_ may be shorter than the column count, and a column past its end reads as having
  // no unit.
  return col >= 0 && col < colCount_ && static_cast<size_t>(col) < headerUnits_.size()
             ? headerUnits_[static_cast<size_t>(col)]
             : kNone;
}

void CellTable::SetHeaderUnit(int col, std::string unit) {
  if (col < 0 || col >= colCount_) return;
  // The unit list grows only as far as the highest column given a unit.
  if (headerUnits_.size() <= static_cast<size_t>(col))
    headerUnits_.resize(static_cast<size_t>(col) + 1);
  headerUnits_[static_cast<size_t>(col)] = std::move(unit);
  Touch();
}

std::string CellTable::TitleWithUnit(int col) const {
  const std::string& unit = HeaderUnit(col);
  // A title "Weight" with the unit "g/mol" reads "Weight (g/mol)".
  return unit.empty() ? Text(col, 0) : Text(col, 0) + " (" + unit + ")";
}

std::string CellTable::CellTipText(int col, int row) const {
  if (!CellTip || !Contains(col, row)) return {};
  return CellTip(*this, col, row);
}

std::string CellTable::CellError(int col, int row) const {
  // Headers, cells outside the table and blocked cells never report an error, so a row blocked by
  // the radio column hides its faults from CellProblems.
  if (!CellCheck || IsHeader(col, row) || !Contains(col, row) || Blocked(col, row)) return {};
  return CellCheck(*this, col, row, Text(col, row));
}

uint32_t CellTable::Flags(int col, int row) const {
  const Cell* cell = At(col, row);
  return cell ? cell->flags : 0;
}

void CellTable::SetFlags(int col, int row, uint32_t flags) {
  Cell* cell = At(col, row);
  if (!cell) return;
  cell->flags = flags;
  Touch();
}

void CellTable::SetMark(int col, int row, uint32_t bit, bool on) {
  Cell* cell = At(col, row);
  if (!cell) return;
  cell->flags = on ? (cell->flags | bit) : (cell->flags & ~bit);
  Touch();
}

// Every change to cells, flags or units goes through here, marking the table changed and notifying
// the view.
void CellTable::Touch() {
  changed_ = true;
  if (OnViewChange) OnViewChange();
}

bool CellTable::HasChanged() {
  // Reads and clears the flag: a second call returns false until the next Touch.
  return std::exchange(changed_, false);
}

// Radio cells can never be selected, though CanMark still lets them be marked unless blocked.
bool CellTable::CanSelect(int col, int row) const {
  return Contains(col, row) && !IsHeader(col, row) && !Blocked(col, row) && !RadioCol(col);
}

bool CellTable::CanMark(int col, int row) const {
  if (!Contains(col, row) || Blocked(col, row)) return false;
  return IsHeader(col, row) || !RadioCol(col);
}

bool CellTable::CanWrite(int col, int row) const {
  return Contains(col, row) && !IsHeader(col, row) && !Blocked(col, row) && !ReadOnlyCol(col);
}

bool CellTable::HasSelection() const {
  // Row 0 and column 0 are left out of the search.
  for (int r = 1; r < rowCount_; ++r) {
    for (int c = 1; c < colCount_; ++c) {
      if (Selected(c, r)) return true;
    }
  }
  return false;
}

void CellTable::SetSelected(int col, int row, bool on) {
  Cell* cell = At(col, row);
  // Nothing happens, and no callback fires, when the cell is already in the asked state.
  if (!cell || ((cell->flags & CellSelected) != 0) == on) return;
  cell->flags = on ? (cell->flags | CellSelected) : (cell->flags & ~CellSelected);
  if (OnViewChange) OnViewChange();
  if (OnSelectionChange) OnSelectionChange(*this, col, row);
  // Moving the selection ends a group edit that typing left open.
  if (editPending_) {
    editPending_ = false;
    editOriginals_.clear();
    if (OnWordChange) OnWordChange(*this);
  }
}

void CellTable::SetButtonDown(int col, int row, bool down) {
  SetMark(col, row, CellButtonDown, down);
  // Every change to a button recomputes the blocking of the whole table for that column.
  ReblockForRadio(col);
}

// The radio column picks rows: once any button is down, the rows whose button is up are
// blocked so that only the chosen rows can be selected and edited. The radio cells and the
// headers themselves stay unblocked, or the buttons could no longer be pressed.
void CellTable::ReblockForRadio(int col) {
  if (!Contains(col, 0)) return;
  bool anyDown = false;
  // Blocking applies only once some button in the column is down; with none down, every row is
  // unblocked.
  for (int r = 1; r < rowCount_; ++r) anyDown = anyDown || ButtonDown(col, r);
  for (int r = 1; r < rowCount_; ++r) {
    const bool block = anyDown && !ButtonDown(col, r);
    for (int c = 1; c < colCount_; ++c) {
      // Skipping radio columns keeps every button pressable, and row 0 is never touched.
      if (RadioCol(c)) continue;
      Cell* cell = At(c, r);
      cell->flags = block ? (cell->flags | CellBlocked) : (cell->flags & ~CellBlocked);
    }
  }
  Touch();
}

void CellTable::RadioClick(int col, int row, bool ctrl) {
  if (!Contains(col, row) || row == 0 || !RadioCol(col)) return;
  // The selection is cleared first, so no selected cell is left in a row that is about to be
  // blocked.
  ClearSelection();
  if (ctrl) {
    // A click with ctrl toggles only this row, so several rows can be down at once.
    SetButtonDown(col, row, !ButtonDown(col, row));
  } else if (!ButtonDown(col, row)) {
    // A plain click on a button that is up releases the others through SetMark without reblocking;
    // the single SetButtonDown that follows then reblocks once.
    for (int r = 1; r < rowCount_; ++r) {
      if (r != row) SetMark(col, r, CellButtonDown, false);
    }
    SetButtonDown(col, row, true);
  } else {
    // A plain click on a button that is down releases only that one, and any other rows that ctrl
    // put down stay down.
    SetButtonDown(col, row, false);
  }
  if (OnSelectionChange) OnSelectionChange(*this, col, row);
}

void CellTable::ClearAll() {
  for (Cell& cell : cells_) cell = Cell{};
  headerUnits_.clear();
  anchor_ = CellPos{};
  dragging_ = false;
  editOriginals_.clear();
  Touch();
}

void CellTable::ClearRow(int row) {
  if (row < 0 || row >= rowCount_) return;
  // An out-of-range row is ignored; every column is cleared, column 0 included.
  for (int c = 0; c < colCount_; ++c) *At(c, row) = Cell{};
  Touch();
}

void CellTable::ClearFlags() {
  // Texts stay, but selection, blocks, buttons and marks all go, and no selection callback fires.
  for (Cell& cell : cells_) cell.flags = 0;
  anchor_ = CellPos{};
  dragging_ = false;
  Touch();
}

}  // namespace delvorin
