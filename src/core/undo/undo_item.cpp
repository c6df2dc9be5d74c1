#include "core/undo/undo_item.h"

#include <charconv>

#include "core/control_registry.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

// A position text as a whole number, 0 when it does not read.
std::string PositionText(const std::string& text) {
  int position = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), position);
  if (error != std::errc() || end != text.data() + text.size()) position = 0;
  return std::to_string(position);
}

}  // namespace

bool TUndoItem::Matches(const std::string& otherControl, PageId otherPage, int otherLastRow,
                        int otherLastCol, int otherFirstRow, int otherFirstCol,
                        int otherStage) const {
  return open && otherControl == control && otherPage == page && otherLastRow == lastRow &&
         otherLastCol == lastCol && otherFirstRow == firstRow && otherFirstCol == firstCol &&
         otherStage == stage;
}

void TUndoEdit::Undo(Analysis& a) {
  SetControl(a, control, oldText);
}

void TUndoEdit::Redo(Analysis& a) {
  SetControl(a, control, newText);
}

TUndoGrid::TUndoGrid(PageId page, int stage, std::string control, int lastRow, int lastCol,
                     int firstRow, int firstCol, std::string oldText, std::string newText)
    : TUndoItem(page, stage, std::move(control), std::move(oldText), std::move(newText)) {
  this->lastRow = lastRow;
  this->lastCol = lastCol;
  this->firstRow = firstRow;
  this->firstCol = firstCol;
}

void TUndoGrid::Write(Analysis& a, const std::string& text) const {
  // Column by column, each from its first row down, as the table's own edits go. A cell the
  // table no longer lets the user write (blocked since) is left as it is.
  for (int col = firstCol; col <= lastCol; ++col)
    for (int row = firstRow; row <= lastRow; ++row)
      SetControl(a, control + "[" + CellName({col, row}) + "]", text);
}

void TUndoGrid::Undo(Analysis& a) {
  Write(a, oldText);
}

void TUndoGrid::Redo(Analysis& a) {
  Write(a, newText);
}

void TUndoCheck::Undo(Analysis& a) {
  SetControl(a, control, !newText.empty() && newText[0] == '0' ? "1" : "0");
}

void TUndoCheck::Redo(Analysis& a) {
  SetControl(a, control, !newText.empty() && newText[0] == '1' ? "1" : "0");
}

void TUndoUpDown::Undo(Analysis& a) {
  SetControl(a, control, PositionText(oldText));
}

void TUndoUpDown::Redo(Analysis& a) {
  SetControl(a, control, PositionText(newText));
}

void TUndoControl::Undo(Analysis& a) {
  SetControl(a, undoControl, oldText);
}

void TUndoControl::Redo(Analysis& a) {
  SetControl(a, control, newText);
}

}  // namespace delvorin
