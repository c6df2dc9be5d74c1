/*
 * Draws the report's plain tables with a QPainter: a caption, then rows of framed cells, each text
 * centred in its cell. Each function can run with draw false to measure only, returning the y
 * below the table so the caller can lay out pages before drawing. The injection table shrinks the
 * font one point at a time until its columns fit the given width.
 */
#include "ui/report/report_direct_tables.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace delvorin {

namespace {

constexpr int kCellPadding = 100;  // pixels beside the widest text of a column

QString Text(const DirectTable& t, size_t row, size_t col) {
  const auto& cells = t.Rows[row];
  // A row shorter than the column count gives empty cells instead of reading past its end.
  return col < cells.size() ? QString::fromStdString(cells[col]) : QString();
}

int WidestIn(QPainter& painter, const DirectTable& t, size_t col) {
  const QFontMetrics fm = painter.fontMetrics();
  int w = 0;
  for (size_t row = 0; row < t.Rows.size(); ++row)
    w = std::max(w, fm.horizontalAdvance(Text(t, row, col)));
  return w;
}

void TextTopAt(QPainter& painter, int x, int y, const QString& text) {
  // drawText takes a baseline, so adding the ascent makes y the top of the text.
  painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// Draws the caption and returns the y where the rows start; the caption's top is y plus
// captionGap caption heights.
int Caption(QPainter& painter, const DirectTable& t, int x, int y, int captionGap, bool draw) {
  const int h = painter.fontMetrics().height();
  if (draw) TextTopAt(painter, x, y + captionGap * h, QString::fromStdString(t.Caption));
  // The rows start one and a half line heights below the caption's top.
  return y + captionGap * h + 3 * h / 2;
}

// The framed, centred rows at y with the given column widths; returns the y below them.
int Rows(QPainter& painter, const DirectTable& t, int x, int y, const std::vector<int>& widths,
         bool draw) {
  const QFontMetrics fm = painter.fontMetrics();
  const int r = 3 * fm.height() / 2;
  // Measuring needs no widths, only the row count times the row height r.
  if (!draw) return y + static_cast<int>(t.Rows.size()) * r;
  for (size_t row = 0; row < t.Rows.size(); ++row) {
    int cx = x;
    for (size_t col = 0; col < widths.size(); ++col) {
      const int w = widths[col];
      painter.drawLine(cx, y, cx, y + r);
      painter.drawLine(cx, y, cx + w, y);
      const QString text = Text(t, row, col);
      TextTopAt(painter, cx + w / 2 - fm.horizontalAdvance(text) / 2, y + r / 2 - fm.height() / 2,
                text);
      cx += w;
    }
    painter.drawLine(cx, y, cx, y + r);
    y += r;
  }
  int right = x;
  for (int w : widths) right += w;
  // A single closing line is drawn at the bottom, since each row draws only its own top and left
  // edges.
  painter.drawLine(x, y, right, y);
  return y;
}

}  // namespace

int PrintAnalyteTable(QPainter& painter, const DirectTable& table, int x, int y, bool draw) {
  y = Caption(painter, table, x, y, 0, draw);
  std::vector<int> widths;
  // Only the first three columns are drawn, each as wide as its widest text plus the padding.
  for (size_t col = 0; col < 3; ++col)
    widths.push_back(WidestIn(painter, table, col) + kCellPadding);
  return Rows(painter, table, x, y, widths, draw);
}

int PrintInjectionTable(QPainter& painter, const DirectTable& table, int x, int y,
                        int availableWidth, bool draw) {
  const size_t columns = static_cast<size_t>(table.ColumnCount());
  if (columns == 0) return Caption(painter, table, x, y, 2, draw);
  y = Caption(painter, table, x, y, 2, draw);
  const QFont original = painter.font();
  QFont font = original;
  std::vector<int> widths;
  while (true) {
    int shared = 0;
    // The columns after the first share one width, the widest among them; the first keeps its own.
    // Example: widest texts of 300, 200 and 500 give widths 400, 600 and 600, and the fit test
    // uses 3 × 600.
    for (size_t col = 1; col < columns; ++col)
      shared = std::max(shared, WidestIn(painter, table, col));
    shared += kCellPadding;
    const long long needed = static_cast<long long>(columns) * shared;
    // The loop stops when the width fits or the font reaches kSmallestInjectionPoints; at that
    // size the table is printed even if it is too wide.
    if (needed < availableWidth || font.pointSize() <= kSmallestInjectionPoints) {
      widths.assign(columns, shared);
      widths[0] = WidestIn(painter, table, 0) + kCellPadding;
      break;
    }
    font.setPointSize(font.pointSize() - 1);
    painter.setFont(font);
  }
  y = Rows(painter, table, x, y, widths, draw);
  // When drawing, the smaller font stays set on the painter after return; when only measuring, the
  // original font is put back.
  if (!draw) painter.setFont(original);
  return y;
}

}  // namespace delvorin
