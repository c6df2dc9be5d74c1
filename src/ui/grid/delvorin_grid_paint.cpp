// TDelvorinGrid: painting. Every cell is drawn here, in one of two raised 3D styles: the
// normal style for editable cells and the grey header style for headers and for cells the
// user cannot edit (blocked, hidden, radio cells, a disabled grid).
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <array>

#include "ui/grid/delvorin_grid.h"

namespace delvorin {

namespace {

// Fill, then the frame: five top segments (left corner pixel, next pixel, the run up to one
// pixel before the right corner, the corner pixel, one pixel beyond), the left edge, the
// right edge, five bottom segments as on top, and an inner line left of the right edge.
struct CellStyle {
  QColor fill;
  std::array<QColor, 5> top;
  QColor left;
  QColor right;
  std::array<QColor, 5> bottom;
  QColor innerRight;
};

CellStyle NormalStyle(const QPalette& pal) {
  const QColor window = pal.color(QPalette::Base);
  const QColor face = pal.color(QPalette::Button);
  const QColor shadow = pal.color(QPalette::Dark);
  return {window, {Qt::black, Qt::black, shadow, Qt::black, face}, shadow,
          face,   {shadow, shadow, face, shadow, window},          window};
}

CellStyle HeaderStyle(const QPalette& pal) {
  const QColor window = pal.color(QPalette::Base);
  const QColor face = pal.color(QPalette::Button);
  const QColor shadow = pal.color(QPalette::Dark);
  return {face,   {Qt::black, Qt::black, Qt::black, Qt::black, face}, Qt::black,
          window, {Qt::black, shadow, window, shadow, window},        face};
}

void DrawSegments(QPainter& p, int y, int left, int right, const std::array<QColor, 5>& c) {
  p.setPen(c[0]);
  p.drawPoint(left, y);
  p.setPen(c[1]);
  p.drawPoint(left + 1, y);
  p.setPen(c[2]);
  if (right - 2 >= left + 2) p.drawLine(left + 2, y, right - 2, y);
  p.setPen(c[3]);
  p.drawPoint(right - 1, y);
  p.setPen(c[4]);
  p.drawPoint(right, y);
}

void DrawFrame(QPainter& p, const QRect& r, const CellStyle& s) {
  const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
  DrawSegments(p, t, l, rt, s.top);
  DrawSegments(p, b, l, rt, s.bottom);
  if (b - 1 >= t + 1) {
    p.setPen(s.left);
    p.drawLine(l, t + 1, l, b - 1);
    p.setPen(s.right);
    p.drawLine(rt, t + 1, rt, b - 1);
    p.setPen(s.innerRight);
    p.drawLine(rt - 1, t + 1, rt - 1, b - 1);
  }
}

// A radio cell's button: a sunken bevel inside the frame when down, a raised one when up.
void DrawBevel(QPainter& p, const QRect& r, bool down, const QPalette& pal) {
  const QRect in = r.adjusted(1, 1, -2, -1);
  const QColor dark = pal.color(QPalette::Dark);
  const QColor light = pal.color(QPalette::Light);
  p.setPen(down ? dark : light);
  p.drawLine(in.topLeft(), in.topRight());
  p.drawLine(in.topLeft(), in.bottomLeft());
  p.setPen(down ? light : dark);
  p.drawLine(in.bottomLeft(), in.bottomRight());
  p.drawLine(in.topRight(), in.bottomRight());
}

void DrawTick(QPainter& p, const QRect& r, bool selected) {
  const QRect box(r.center().x() - 7, r.center().y() - 7, 16, 16);
  QPainterPath path;
  path.moveTo(box.left() + 3, box.top() + 8);
  path.lineTo(box.left() + 6, box.top() + 12);
  path.lineTo(box.left() + 13, box.top() + 3);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(selected ? Qt::white : Qt::black, 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.restore();
}

// One piece of a cell text in its own font and offset.
struct TextRun {
  QString text;
  QFont font;
  int dx = 0;
  int dy = 0;
};

QFont SmallerArial(const QFont& base, int points) {
  QFont f(base);
  f.setFamily(QStringLiteral("Arial"));
  if (base.pointSizeF() > 0) {
    f.setPointSizeF(std::max(base.pointSizeF() - points, 1.0));
  } else {
    f.setPixelSize(std::max(base.pixelSize() - points, 1));
  }
  return f;
}

// Cell markup: a leading backspace makes the text bold; "K^D" is K with a subscript D;
// otherwise "|s" and "|p" switch subscript and superscript on and off, and "|" with any
// other character is dropped.
std::vector<TextRun> MarkupRuns(const std::string& raw, QFont base) {
  QString text = QString::fromStdString(raw);
  if (text.startsWith(QChar(8))) {
    text.remove(0, 1);
    base.setBold(true);
  }
  std::vector<TextRun> runs;
  if (text.size() >= 2 && text.at(1) == QChar('^')) {
    runs.push_back({text.left(1), base, 0, -1});
    runs.push_back({text.mid(2), SmallerArial(base, 1), 0, 2});
    return runs;
  }
  if (!text.contains(QChar('|'))) {
    runs.push_back({text, base, 0, 0});
    return runs;
  }
  enum { Plain, Sub, Sup } mode = Plain;
  auto start = [&](int newMode) {
    mode = static_cast<decltype(mode)>(newMode);
    if (mode == Sub)
      runs.push_back({QString(), SmallerArial(base, 1), 1, 3});
    else if (mode == Sup)
      runs.push_back({QString(), SmallerArial(base, 2), 0, -3});
    else
      runs.push_back({QString(), base, 0, 0});
  };
  start(Plain);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) != QChar('|')) {
      runs.back().text += text.at(i);
      continue;
    }
    if (i + 1 >= text.size()) break;
    const QChar code = text.at(++i);
    if (code == QChar('s'))
      start(mode == Sub ? Plain : Sub);
    else if (code == QChar('p'))
      start(mode == Sup ? Plain : Sup);
  }
  return runs;
}

// A header's unit follows its title in plain text.
std::vector<TextRun> MarkupRuns(const std::string& raw, const QFont& base,
                                const std::string& unit) {
  std::vector<TextRun> runs = MarkupRuns(raw, base);
  if (!unit.empty()) runs.push_back({QString::fromStdString(" (" + unit + ")"), base, 0, 0});
  return runs;
}

int RunsWidth(const std::vector<TextRun>& runs) {
  int width = 0;
  for (const TextRun& run : runs)
    width += run.dx + QFontMetrics(run.font).horizontalAdvance(run.text);
  return width;
}

}  // namespace

int TDelvorinGrid::MarkupTextWidth(const std::string& text, const std::string& unit) const {
  std::string shown = text;
  if (!shown.empty() && shown[0] == '!') shown.erase(0, 1);
  return RunsWidth(MarkupRuns(shown, font(), unit));
}

void TDelvorinGrid::DrawCellText(QPainter& painter, const QRect& rect, const std::string& text,
                                 const QColor& colour, const std::string& unit) const {
  const std::vector<TextRun> runs = MarkupRuns(text, font(), unit);
  const QFontMetrics metrics(font());
  int x = rect.left() + (rect.width() - RunsWidth(runs)) / 2;
  const int baseline = rect.top() + (rect.height() + metrics.ascent() - metrics.descent()) / 2;
  painter.setPen(colour);
  painter.setBrush(Qt::NoBrush);
  for (const TextRun& run : runs) {
    x += run.dx;
    painter.setFont(run.font);
    painter.drawText(x, baseline + run.dy, run.text);
    x += QFontMetrics(run.font).horizontalAdvance(run.text);
  }
}

namespace {

void DrawErrorFrame(QPainter& painter, const QRect& rect) {
  painter.save();
  painter.setPen(QPen(QColor(0xe0, 0x00, 0x00), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(rect.adjusted(2, 2, -3, -2)));
  painter.restore();
}

}  // namespace

void TDelvorinGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect) const {
  const CellTable& t = *table_;
  const QPalette& pal = palette();
  const bool enabled = isEnabled();
  const bool headerStyle = CellTable::IsHeader(col, row) || t.Blocked(col, row) ||
                           t.Hidden(col, row) || t.RadioCol(col) || !enabled;
  const bool selected = t.Selected(col, row);
  const QColor shadow = pal.color(QPalette::Dark);
  CellStyle style = headerStyle ? HeaderStyle(pal) : NormalStyle(pal);
  if (selected) {
    style.fill = style.innerRight = headerStyle ? shadow : QColor(0x00, 0x00, 0xff);
  } else if (!headerStyle && t.ReadOnlyCol(col)) {
    style.fill = style.innerRight = QColor(0xff, 0xff, 0xf0);
  }
  // A text the table's check refuses is shown as an error, whatever else the cell is: a pale
  // red fill (unless selected), red text and a red frame inside the cell.
  const bool error = !CellTable::IsHeader(col, row) && !t.CellError(col, row).empty();
  if (error && !selected) style.fill = style.innerRight = QColor(0xff, 0xe0, 0xe0);
  if (!headerStyle && col == t.ColCount() - 1) {
    // The last column ends flush with the table's edge.
    const QColor face = pal.color(QPalette::Button);
    style.top[4] = style.bottom[4] = face;
    if (!selected) style.innerRight = face;
    style.right = pal.color(QPalette::Base);
  }
  painter.fillRect(rect.adjusted(1, 1, -2, -1), style.fill);
  DrawFrame(painter, rect, style);

  QRect textRect = rect;
  if (row > 0 && t.RadioCol(col)) {
    const bool down = t.ButtonDown(col, row);
    DrawBevel(painter, rect, down, pal);
    textRect.translate(down ? QPoint(1, 1) : QPoint(-1, -1));
  }

  if (error) DrawErrorFrame(painter, rect);
  if (OnDrawCell && OnDrawCell(painter, col, row, textRect)) return;
  std::string text = t.Text(col, row);
  if (text.empty() || t.Blocked(col, row)) return;
  if (row > 0 && t.TickCol(col)) {
    DrawTick(painter, rect, selected);
    return;
  }
  const bool grey = text[0] == '!';
  if (grey) text.erase(0, 1);  // the mark itself is never shown
  QColor colour = enabled ? QColor(Qt::black) : shadow;
  if (t.Hidden(col, row)) {
    colour = Qt::black;
  } else if (selected && !headerStyle) {
    colour = t.FitFixed(col, row)   ? QColor(0xff, 0x80, 0x80)
             : t.ValueSet(col, row) ? QColor(0xff, 0x00, 0x00)
                                    : QColor(Qt::white);
  } else if (selected) {
    colour = Qt::white;
  } else if (grey) {
    colour = QColor(0xc0, 0xc0, 0xc0);
  } else if (t.FitFixed(col, row)) {
    colour = enabled ? QColor(0xff, 0x00, 0x00) : shadow;
  } else if (t.ValueSet(col, row)) {
    colour = QColor(0xff, 0x00, 0x00);
  } else if (error) {
    colour = QColor(0xc0, 0x00, 0x00);
  }
  DrawCellText(painter, textRect, text, colour, row == 0 ? t.HeaderUnit(col) : std::string());
}

// With AutoWidth a column grows (never shrinks) to its widest text plus a margin.
void TDelvorinGrid::ApplyAutoWidth() {
  if (!widthsDirty_) return;
  widthsDirty_ = false;
  if (!autoWidth_) return;
  bool widened = false;
  for (int c = 0; c < table_->ColCount(); ++c) {
    int needed = 0;
    for (int r = 0; r < table_->RowCount(); ++r) {
      const std::string& text = table_->Text(c, r);
      const std::string& unit = r == 0 ? table_->HeaderUnit(c) : std::string();
      if (!text.empty()) needed = std::max(needed, MarkupTextWidth(text, unit) + 15);
    }
    if (needed > ColWidth(c)) {
      if (c >= static_cast<int>(colWidths_.size())) colWidths_.resize(c + 1, 0);
      colWidths_[c] = needed;
      widened = true;
    }
  }
  if (widened) {
    UpdateScrollBars();
    PlaceEditor();
  }
}

void TDelvorinGrid::paintEvent(QPaintEvent* event) {
  ApplyAutoWidth();
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Button));
  const CellTable& t = *table_;
  const QRect area = viewport()->rect();
  const int headerWidth = ColWidth(0);
  const int firstRow = 1 + verticalScrollBar()->value() / rowHeight_;
  const int lastRow = std::min(t.RowCount() - 1, firstRow + area.height() / rowHeight_ + 1);

  auto visibleCols = [&](auto&& draw) {
    for (int c = 1; c < t.ColCount(); ++c) {
      const QRect r = CellRect(c, 0);
      if (r.right() < headerWidth) continue;
      if (r.left() > area.right()) break;
      draw(c);
    }
  };
  // Body, then the header row and column over it, then the corner.
  painter.setClipRect(QRect(headerWidth, rowHeight_, area.width(), area.height()));
  for (int r = firstRow; r <= lastRow; ++r) {
    visibleCols([&](int c) { DrawCell(painter, c, r, CellRect(c, r)); });
  }
  painter.setClipRect(QRect(headerWidth, 0, area.width(), rowHeight_));
  visibleCols([&](int c) { DrawCell(painter, c, 0, CellRect(c, 0)); });
  painter.setClipRect(QRect(0, rowHeight_, headerWidth, area.height()));
  for (int r = firstRow; r <= lastRow; ++r) DrawCell(painter, 0, r, CellRect(0, r));
  painter.setClipping(false);
  DrawCell(painter, 0, 0, CellRect(0, 0));

  const CellPos focus = t.FocusCell();
  if (hasFocus() && !IsEditing() && t.Selected(focus.col, focus.row)) {
    painter.setClipRect(QRect(headerWidth, rowHeight_, area.width(), area.height()));
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(CellRect(focus.col, focus.row).adjusted(2, 2, -4, -3));
  }
}

}  // namespace delvorin
