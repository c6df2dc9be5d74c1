/*
 * Implements a column-oriented text table whose columns grow on demand, and reads past a short
 * column's end as empty cells. Measure and Draw use the same column widths (widest printed text
 * plus the width of "00") and row height, so a measurement matches a drawing in the same font.
 * When the table overflows its box, Draw scales the font down by the tighter of the width and
 * height ratios. It then draws the rows top to bottom, centring each cell in its column and
 * restoring the caller's font at the end.
 */
#include "ui/plot/print_grid.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace delvorin {

namespace {

// Top-left text placement (the painter draws at the baseline).
void TextAt(QPainter& painter, int x, int y, const QString& text) {
  // QPainter::drawText places text on its baseline, so adding the ascent puts the top of the text
  // at y.
  painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

int RowHeight(QPainter& painter) {
  // A row is one and a half font heights, so a font 20 high gives rows 30 high.
  return 3 * painter.fontMetrics().height() / 2;
}

}  // namespace

int TPrintGrid::AddCell(int column, const QString& text) {
  // A negative column stores nothing and returns -1.
  if (column < 0) return -1;
  if (static_cast<int>(columns_.size()) <= column) columns_.resize(static_cast<size_t>(column) + 1);
  QStringList& list = columns_[static_cast<size_t>(column)];
  list.append(text);
  return static_cast<int>(list.size()) - 1;
}

void TPrintGrid::SetCell(int column, int row, const QString& text) {
  if (column < 0 || row < 0) return;
  if (static_cast<int>(columns_.size()) <= column) columns_.resize(static_cast<size_t>(column) + 1);
  QStringList& list = columns_[static_cast<size_t>(column)];
  while (list.size() <= row) list.append(QString());
  list[row] = text;
}

void TPrintGrid::DeleteColumn(int column) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  columns_.erase(columns_.begin() + column);
}

int TPrintGrid::RowCount(int column) const {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return 0;
  return static_cast<int>(columns_[static_cast<size_t>(column)].size());
}

QString TPrintGrid::Cell(int column, int row) const {
  // RowCount gives 0 for a column out of range, so such a column yields an empty string without
  // indexing columns_.
  if (row < 0 || row >= RowCount(column)) return {};
  return columns_[static_cast<size_t>(column)][row];
}

int TPrintGrid::LongestColumn() const {
  int n = 0;
  for (const QStringList& c : columns_) n = std::max(n, static_cast<int>(c.size()));
  return n;
}

QString TPrintGrid::PrintedText(const QString& cell) {
  QString text = cell;
  const qsizetype bang = text.indexOf('!');
  // Only the first "!" is blanked; any later one prints as it stands.
  if (bang >= 0) text[bang] = ' ';
  qsizetype first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.mid(first);
}

std::vector<int> TPrintGrid::ColumnWidths(QPainter& painter) const {
  const QFontMetrics fm = painter.fontMetrics();
  std::vector<int> widths;
  for (const QStringList& column : columns_) {
    int w = 0;
    for (const QString& cell : column) w = std::max(w, fm.horizontalAdvance(PrintedText(cell)));
    // The width of "00" is spare room, which centring splits evenly on both sides of the text.
    widths.push_back(w + fm.horizontalAdvance("00"));
  }
  return widths;
}

void TPrintGrid::Measure(QPainter& painter, int& width, int& height) const {
  width = 0;
  for (int w : ColumnWidths(painter)) width += w;
  const int r = RowHeight(painter);
  height = LongestColumn() * r;
  // The space reserved for the title matches Draw's offsets: two font heights above it and one row
  // below it. A table with no rows gets no title space.
  if (!Title.isEmpty() && height > 0) height += 2 * painter.fontMetrics().height() + r;
}

void TPrintGrid::DrawSubscripted(QPainter& painter, int x, int y, const QString& text) {
  const QFont base = painter.font();
  QFont small("Arial");
  small.setPointSize(std::max(1, base.pointSize() - 2));
  const int lowered = painter.fontMetrics().height() / 3;
  bool subscript = false;
  int cx = x;
  // The pieces alternate between normal and subscript, starting normal, so "K^D^ = 5" gives "K",
  // "D", " = 5". An empty piece still flips the mode.
  for (const QString& piece : text.split('^')) {
    if (!piece.isEmpty()) {
      painter.setFont(subscript ? small : base);
      TextAt(painter, cx, subscript ? y + lowered : y, piece);
      cx += painter.fontMetrics().horizontalAdvance(piece);
    }
    subscript = !subscript;
  }
  painter.setFont(base);
}

int TPrintGrid::Draw(QPainter& painter, int x, int y, int availableWidth,
                     int availableHeight) const {
  int width = 0;
  int height = 0;
  Measure(painter, width, height);
  if (width <= 0 || height <= 0) return 0;
  const QFont saved = painter.font();
  // The scale is at most 1. A table 800 wide in 400 available, with its height fitting, gives 0.5,
  // and a 10-point font becomes 5 points.
  const float s = std::min({1.0f, static_cast<float>(availableWidth) / static_cast<float>(width),
                            static_cast<float>(availableHeight) / static_cast<float>(height)});
  if (s < 1.0f) {
    QFont shrunk = saved;
    shrunk.setPointSize(std::max(1, static_cast<int>(static_cast<float>(saved.pointSize()) * s)));
    painter.setFont(shrunk);
  }
  const QFontMetrics fm = painter.fontMetrics();
  const int r = RowHeight(painter);
  if (!Title.isEmpty()) {
    y += 2 * fm.height();
    TextAt(painter, x, y, Title);
    y += r;
  }
  // The widths are recomputed in the possibly shrunk font, so they fit the text actually drawn.
  const std::vector<int> widths = ColumnWidths(painter);
  const int rows = LongestColumn();
  int cx = x;
  for (int row = 0; row < rows; ++row) {
    cx = x;
    for (size_t col = 0; col < columns_.size(); ++col) {
      const QString text = PrintedText(Cell(static_cast<int>(col), row));
      const int w = widths[col];
      // The leftmost vertical line follows OuterLines and the inner ones follow InnerLines. The
      // top border and the row separators follow the same rule.
      if (col == 0 ? OuterLines : InnerLines) painter.drawLine(cx, y + r, cx, y);
      if (row == 0 ? OuterLines : InnerLines) painter.drawLine(cx, y, cx + w, y);
      const int left = cx + w / 2 - fm.horizontalAdvance(text) / 2;
      DrawSubscripted(painter, left, y + r / 2 - fm.height() / 2, text);
      cx += w;
    }
    if (OuterLines) painter.drawLine(cx, y, cx, y + r);
    y += r;
  }
  if (OuterLines) painter.drawLine(x, y, cx, y);
  painter.setFont(saved);
  return y;
}

}  // namespace delvorin
