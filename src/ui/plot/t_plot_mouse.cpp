// The graph's own reaction to the mouse: the selection rectangle with its coordinate
// readout, dragging the time lines and the chop marks, the nearest curve, and the double
// click that toggles between all curves and one.
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "fit/number_text.h"
#include "ui/plot/t_plot.h"

namespace delvorin {

namespace {

constexpr QRgb kReadoutGrey = 0xff808080;

// Clamping to plus or minus 1e9 before the conversion keeps a huge area edge from overflowing int.
int Trunc(double v) {
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

// The toolkit handlers forward to MouseDown and the related methods, which take plain client
// coordinates.
void TPlot::mousePressEvent(QMouseEvent* event) {
  MouseDown(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

void TPlot::mouseMoveEvent(QMouseEvent* event) {
  MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void TPlot::mouseReleaseEvent(QMouseEvent* event) {
  MouseUp(event->button());
}

void TPlot::mouseDoubleClickEvent(QMouseEvent* event) {
  DblClick(event->position().toPoint());
}

QString TPlot::Readout(int x, int y) const {
  // Inverts the pixel mapping. With AreaLeft 50, XScale 2 and XMin 0, pixel 150 reads 50. On a log
  // affinity axis the value is 10 raised to that power.
  double xv = (x - AreaLeft) / XScale + XMin;
  if (IsKdPlot && IsLogPlot) xv = std::pow(10.0, xv);
  const double yv = (y - AreaBottom) / YScale + YMin;
  return QString::fromStdString(FormatByMagnitude(xv) + "  " + FormatByMagnitude(yv) + " ");
}

void TPlot::MouseDown(Qt::MouseButton button, int x, int y) {
  if (!HasData()) return;
  // Clicking a selectable graph that is not yet selected selects it before any drag or rectangle
  // starts.
  if (CanSelect && !IsSelected && OnSelect) OnSelect(this);
  const bool scaled = XScale != 0.0 && YScale != 0.0;
  // The lambda lets each hit test return early while still reaching the OnMouseDown report below.
  if (button == Qt::LeftButton)
    [&] {
      // Time lines can be grabbed only between the area's top and bottom and with a positive x
      // scale. When lines lie within 5 pixels of each other, the start line wins over the stop
      // line, and the stop line over the end line.
      if (XScale > 0.0 && AreaTop < y && y < AreaBottom) {
        if (ShowStartLine() && Hit(StartLinePx, x)) {
          DraggingStart = true;
          if (ShowModels) Repaint();
          return;
        }
        if (ShowStopLine() && Hit(StopLinePx, x)) {
          DraggingStop = true;
          return;
        }
        if (ShowEndLine() && Hit(EndLinePx, x)) {
          DraggingEnd = true;
          if (ShowModels) Repaint();
          return;
        }
      }
      // Chop marks are tested in order and the first within 5 pixels wins. This test also runs for
      // clicks outside the area's height.
      for (size_t i = 0; i < ChopMarks.size(); ++i) {
        if (Hit(ChopMarks[i].Px, x)) {
          DraggedChop = static_cast<int>(i);
          return;
        }
      }
      // Any other left click clears the old rectangle. A new one starts only on a graph wider than
      // 200 pixels, with both scales set and the click inside the area.
      SelCorner1.setX(-1);
      CoordText1.clear();
      CoordText2.clear();
      if (width() > 200 && scaled && AreaLeft <= x && x <= AreaRight && AreaTop <= y &&
          y <= AreaBottom) {
        CoordText1 = Readout(x, y);
        RubberBanding = true;
        SelCorner1 = SelCorner2 = QPoint(x, y);
      }
      update();
    }();
  if (OnMouseDown) {
    const bool inside =
        scaled && AreaLeft <= x && x <= AreaRight && AreaTop <= y && y <= AreaBottom;
    // The report passes the nearest curve for a click inside the area and -1 otherwise.
    OnMouseDown(this, inside ? FindClosestSens(x, y) : -1);
  }
}

void TPlot::DragStart(int x) {
  // The start line stays inside the area and at least one pixel left of the stop and end lines.
  // Its time is then clamped to the axis and kept no later than the stop time. With AreaLeft 50,
  // XScale 2 and XMin 0, dragging to x 30 gives t 0.
  int k = std::clamp(x, Trunc(AreaLeft), Trunc(AreaRight));
  if (ShowStopLine()) k = std::min(k, StopLinePx - 1);
  if (ShowEndLine()) k = std::min(k, EndLinePx - 1);
  double t = std::clamp((k - AreaLeft) / XScale + XMin, XMin, XMax);
  if (ShowStopLine()) t = std::min(t, StopLineTime);
  SetStartTime(t);
  if (OnStartChange) OnStartChange(this, t);
}

void TPlot::DragStop(int x) {
  int k = x;
  // The stop line is pushed one pixel right of the start line and then clamped into the area, so
  // the area edge wins if the start line sits on it.
  if (ShowStartLine()) k = std::max(k, StartLinePx + 1);
  k = std::clamp(k, Trunc(AreaLeft), Trunc(AreaRight));
  double t = (k - AreaLeft) / XScale + XMin;
  if (ShowStartLine()) t = std::max(t, StartLineTime);
  t = std::clamp(t, XMin, XMax);
  SetStopTime(t);
  if (OnStopChange) OnStopChange(this, t);
}

void TPlot::DragEnd(int x) {
  int k = x;
  if (ShowStopLine()) k = std::max(k, StopLinePx + 1);
  if (ShowStartLine()) k = std::max(k, StartLinePx + 1);
  k = std::clamp(k, Trunc(AreaLeft), Trunc(AreaRight));
  double t = (k - AreaLeft) / XScale + XMin;
  if (ShowStopLine()) t = std::max(t, StopLineTime);
  if (ShowStartLine()) t = std::max(t, StartLineTime);
  t = std::clamp(t, XMin, XMax);
  SetEndTime(t);
  if (OnEndChange) OnEndChange(this, t);
}

void TPlot::DragChop(int x) {
  // A mark moves only between its neighbours, or the area's edges, keeping 5 pixels from each.
  // With neighbours at 100 and 108, lo is 105 and hi is 103, so the mark stays put.
  const size_t i = static_cast<size_t>(DraggedChop);
  const int lo = (i == 0 ? Trunc(AreaLeft) : ChopMarks[i - 1].Px) + 5;
  const int hi = (i + 1 == ChopMarks.size() ? Trunc(AreaRight) : ChopMarks[i + 1].Px) - 5;
  if (lo > hi) return;
  const int oldColumn = ChopMarks[i].Px;
  ChopMarks[i].Px = std::clamp(x, lo, hi);
  ChopMarks[i].Time = (ChopMarks[i].Px - AreaLeft) / XScale + XMin;
  // Only the old and new columns are refreshed, since the marks are drawn over the cached image.
  RepaintColumns({oldColumn, ChopMarks[i].Px});
}

void TPlot::UpdateCursor(int x, int y) {
  bool over = false;
  if (AreaTop < y && y < AreaBottom) {
    // Without time lines, the chop marks set the cursor; once any time line is shown, only the
    // lines do.
    if (!ShowStartLine() && !ShowStopLine() && !ShowEndLine()) {
      for (const ChopMark& m : ChopMarks) over = over || Hit(m.Px, x);
    } else {
      over = (ShowStartLine() && Hit(StartLinePx, x)) || (ShowStopLine() && Hit(StopLinePx, x)) ||
             (ShowEndLine() && Hit(EndLinePx, x));
    }
  }
  setCursor(over ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void TPlot::MouseMove(int x, int y) {
  // Hover reports are held back while a rectangle is being drawn.
  if (!RubberBanding && OnMouseOver)
    OnMouseOver(this, XScale != 0.0 && YScale != 0.0 ? FindClosestSens(x, y) : -1);
  if (!HasData() || XScale == 0.0) return;
  if (RubberBanding) {
    CoordText2 = Readout(x, y);
    SelCorner2 = QPoint(x, y);
    update();
  } else if (DraggingStart) {
    DragStart(x);
  } else if (DraggingStop) {
    DragStop(x);
  } else if (DraggingEnd) {
    DragEnd(x);
  } else if (DraggedChop >= 0 && DraggedChop < GetChopCount() && !ShowStartLine() &&
             !ShowStopLine() && !ShowEndLine()) {
    DragChop(x);
  } else {
    UpdateCursor(x, y);
  }
}

void TPlot::MouseUp(Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  // The drag state is read before it is cleared. Releasing the start or end line with models shown
  // repaints, matching the repaint on grabbing them.
  const bool modelsHidden = (DraggingStart || DraggingEnd) && ShowModels;
  RubberBanding = DraggingStart = DraggingStop = DraggingEnd = false;
  DraggedChop = -1;
  if (modelsHidden) Repaint();
}

void TPlot::DblClick(QPoint at) {
  const int c = XScale != 0.0 && YScale != 0.0 ? FindClosestSens(at.x(), at.y()) : -1;
  if (OnDoubleClick && !OnDoubleClick(this, c)) return;
  // A double click switches to one curve when all are shown and back to all otherwise.
  // OnDoubleClick can veto the switch by returning false.
  CurrCurve = CurrCurve < 0 ? c : -1;
  Invalidate();
}

void TPlot::PaintOverlay(QPainter& painter) {
  if (SelCorner1.x() >= 0) {
    QPen dotted(QColor::fromRgb(kReadoutGrey), 1, Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    // The rectangle is outlined as a closed five-point polyline that starts and ends at the first
    // corner.
    const QPoint outline[] = {SelCorner1, QPoint(SelCorner1.x(), SelCorner2.y()), SelCorner2,
                              QPoint(SelCorner2.x(), SelCorner1.y()), SelCorner1};
    painter.drawPolyline(outline, 5);
  }
  if (CoordText1.isEmpty() && CoordText2.isEmpty()) return;
  QFont font("Arial");
  // The readout font grows with the smaller side, so a 400 by 300 widget gives 300/80 + 6 = 9
  // points.
  font.setPointSize(std::min(width(), height()) / 80 + 6);
  painter.setFont(font);
  painter.setPen(QColor::fromRgb(kReadoutGrey));
  const QFontMetrics fm(font);
  int top = Trunc(AreaTop + 2);
  // Both readouts are right-aligned under the area's top, one line apart. An empty first readout
  // still keeps its line.
  for (const QString& text : {CoordText1, CoordText2}) {
    if (!text.isEmpty())
      painter.drawText(Trunc(AreaRight) - fm.horizontalAdvance(text), top + fm.ascent(), text);
    top += fm.height();
  }
}

}  // namespace delvorin
