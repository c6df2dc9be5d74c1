// Writing into CellTable: group typing, clear, fill, copy and paste.
#include <algorithm>
#include <cctype>

#include "core/cell_table.h"

namespace delvorin {

namespace {

// The cell text as it reads outside the table: without the first "^" (subscript mark), the
// first backspace (bold mark) and every "|" with the character after it (sub- and
// superscript switches).
std::string PlainText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool caretSeen = false;
  bool boldSeen = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '^' && !caretSeen) {
      caretSeen = true;
    } else if (ch == '\b' && !boldSeen) {
      boldSeen = true;
    } else if (ch == '|') {
      ++i;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

std::string TextWithoutSd(const std::string& text) {
  const size_t open = text.find('(');
  if (open == std::string::npos) return text;
  const size_t close = text.find(')', open);
  if (close == std::string::npos) return text;
  for (size_t i = 0; i < close; ++i) {
    if (std::isalpha(static_cast<unsigned char>(text[i]))) return text;
  }
  return text.substr(0, open) + text.substr(close + 1);
}

bool CellTable::WriteCell(int col, int row, const std::string& text) {
  Cell* cell = At(col, row);
  if (!cell || cell->text == text) return false;
  // The handler may change the table; the cell is looked up again afterwards.
  const std::string oldText = cell->text;
  if (OnCellChange) OnCellChange(*this, col, row, oldText, text);
  if (Cell* after = At(col, row)) after->text = text;
  return true;
}

void CellTable::UserWrite(int col, int row, const std::string& text) {
  if (!CanWrite(col, row)) return;
  WriteCell(col, row, text);
  if (EnableSet) SetValueSet(col, row, true);
  FinishWord();
}

void CellTable::FinishWord() {
  editPending_ = false;
  editOriginals_.clear();
  if (OnWordChange) OnWordChange(*this);
  Touch();
}

bool CellTable::CanEditFocusCell() const {
  return CanWrite(focus_.col, focus_.row) && !RadioCol(focus_.col) &&
         Selected(focus_.col, focus_.row);
}

void CellTable::BeginEdit() {
  editStartText_ = Text(focus_.col, focus_.row);
  editOriginals_.clear();
  if (!EnableSet) return;
  for (int r = 1; r < rowCount_; ++r) {
    for (int c = 1; c < colCount_; ++c) {
      if (Selected(c, r) && CanWrite(c, r)) SetValueSet(c, r, true);
    }
  }
}

void CellTable::TypeText(const std::string& text) {
  if (text != editStartText_) {
    auto remember = [this](int c, int r) {
      for (const EditOriginal& e : editOriginals_) {
        if (e.col == c && e.row == r) return;
      }
      editOriginals_.push_back({c, r, Text(c, r)});
    };
    for (int c = 1; c < colCount_; ++c) {
      for (int r = 1; r < rowCount_; ++r) {
        const bool edited = CellPos{c, r} == focus_;
        if ((Selected(c, r) || edited) && CanWrite(c, r)) {
          remember(c, r);
          WriteCell(c, r, text);
        }
      }
    }
    editStartText_ = text;
    editPending_ = true;
  }
  Touch();
}

void CellTable::EndEdit() {
  if (editPending_) {
    editPending_ = false;
    if (OnWordChange) OnWordChange(*this);
  }
  editOriginals_.clear();
}

void CellTable::RevertEdit() {
  const std::vector<EditOriginal> originals = std::move(editOriginals_);
  editOriginals_.clear();
  for (const EditOriginal& e : originals) {
    if (WriteCell(e.col, e.row, e.text)) editPending_ = true;
  }
  editStartText_ = Text(focus_.col, focus_.row);
  Touch();
}

void CellTable::ClearSelected() {
  for (int c = 1; c < colCount_; ++c) {
    for (int r = 1; r < rowCount_; ++r) {
      if (!Selected(c, r) || !CanWrite(c, r)) continue;
      WriteCell(c, r, std::string());
      if (Cell* cell = At(c, r)) cell->flags &= ~(CellFitFixed | CellValueSet);
    }
  }
  FinishWord();
}

void CellTable::FillDown() {
  const Cell* source = nullptr;
  std::string sourceText;
  for (int c = 1; c < colCount_; ++c) {
    for (int r = 1; r < rowCount_; ++r) {
      if (!Selected(c, r) || Blocked(c, r)) continue;
      if (!source) {
        source = At(c, r);
        sourceText = source->text;
      } else if (CanWrite(c, r)) {
        WriteCell(c, r, sourceText);
      }
    }
  }
  FinishWord();
}

std::string CellTable::CopySelected(bool withoutSd) const {
  // Selected header cells only mark their line; the range is that of the body cells.
  int firstCol = colCount_, lastCol = -1, firstRow = rowCount_, lastRow = -1;
  for (int r = 1; r < rowCount_; ++r) {
    for (int c = 1; c < colCount_; ++c) {
      if (!Selected(c, r)) continue;
      firstCol = std::min(firstCol, c);
      lastCol = std::max(lastCol, c);
      firstRow = std::min(firstRow, r);
      lastRow = std::max(lastRow, r);
    }
  }
  if (lastCol < 0) {
    firstCol = firstRow = 0;
    lastCol = colCount_ - 1;
    lastRow = rowCount_ - 1;
  }
  std::string out;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = firstCol; c <= lastCol; ++c) {
      if (c > firstCol) out += '\t';
      if (Blocked(c, r)) {
        out += "---";
        continue;
      }
      const std::string fuller = CopyText && !IsHeader(c, r) ? CopyText(c, r) : std::string();
      std::string plain = PlainText(!fuller.empty() ? fuller
                                    : r == 0        ? TitleWithUnit(c)
                                                    : Text(c, r));
      if (!plain.empty() && plain[0] == '!') plain.erase(0, 1);  // the grey mark
      out += (withoutSd && !IsHeader(c, r)) ? TextWithoutSd(plain) : plain;
    }
    out += '\n';
  }
  return out;
}

// Whether text begins with this table's header row as CopySelected writes it (the first
// line of a copy of the whole table).
bool CellTable::StartsWithHeaderRow(std::string_view text) const {
  std::string header;
  for (int c = 0; c < colCount_; ++c) {
    if (c > 0) header += '\t';
    header += PlainText(TitleWithUnit(c));
  }
  const size_t end = text.find_first_of("\r\n");
  return text.substr(0, end) == header;
}

// Fields split at tabs and line ends (LF, CR LF or a lone CR); other control characters are
// dropped. The block starts at the top-left selected body cell, so that a column picked by
// its header takes a pasted column from row 1 on. With several cells selected
// only those receive fields, so that a paste onto a chosen set of cells cannot spill over
// others; with one cell or none selected, the whole block is pasted from there. With nothing
// selected (a click on the corner cell) a block lands from A1, as a block copied from a
// spreadsheet should; only a copy of this table with its header row and column starts at
// the corner. The block is clipped at the table's edges, and header, read-only and blocked
// cells are skipped in place.
void CellTable::PasteSelected(std::string_view text) {
  int startCol = colCount_, startRow = rowCount_, selectedCount = 0;
  for (int r = 1; r < rowCount_; ++r) {
    for (int c = 1; c < colCount_; ++c) {
      if (!Selected(c, r)) continue;
      ++selectedCount;
      startCol = std::min(startCol, c);
      startRow = std::min(startRow, r);
    }
  }
  if (selectedCount == 0) startCol = startRow = StartsWithHeaderRow(text) ? 0 : 1;
  const bool acceptAll = selectedCount <= 1;

  int col = startCol;
  int row = startRow;
  std::string field;
  auto store = [&] {
    if (Contains(col, row) && (acceptAll || Selected(col, row)) && CanWrite(col, row)) {
      if (WriteCell(col, row, field) && EnableSet) SetValueSet(col, row, true);
    }
    field.clear();
  };
  for (size_t i = 0; i < text.size() && row < rowCount_; ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '\t') {
      store();
      ++col;
    } else if (ch == '\n' || ch == '\r') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      store();
      col = startCol;
      ++row;
    } else if (ch >= 0x20 && ch != 0x7f) {
      field += static_cast<char>(ch);
    }
  }
  // A last line without its line end still holds a field (a hand-typed or trimmed text).
  if (!field.empty() && row < rowCount_) store();
  FinishWord();
}

}  // namespace delvorin
