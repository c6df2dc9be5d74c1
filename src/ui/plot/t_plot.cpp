/*
 * Implements the graph widget's drawing. Paint renders the whole graph into a cached image, and
 * paintEvent copies that image to the screen and draws the vertical lines and the mouse overlay
 * over it. PaintLine and PaintPoint draw single curves straight into the cached image with the
 * current scales. The dirty_ flag links these: Invalidate, Repaint and a resize set it, so the
 * next paintEvent calls Paint. RepaintColumns only refreshes columns while the image is still
 * valid.
 */
#include "ui/plot/t_plot.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cmath>

#include "ui/plot/plot_renderer.h"

namespace delvorin {

TPlot::TPlot(QWidget* parent) : QWidget(parent) {
  // The widget is marked opaque because paintEvent covers its whole area with the cached image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(40, 40);
  setMouseTracking(true);
}

void TPlot::Invalidate() {
  dirty_ = true;
  update();
}

void TPlot::Repaint() {
  dirty_ = true;
  repaint();
}

void TPlot::RepaintColumns(std::initializer_list<int> columns) {
  if (dirty_) {
    update();
    return;
  }
  // The cached picture is shown again in these columns and the lines drawn over it.
  QRegion region;
  for (int column : columns)
    if (column >= 0 && column < width()) region += QRect(column, 0, 1, height());
  if (!region.isEmpty()) update(region);
}

void TPlot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  dirty_ = true;
}

void TPlot::Paint() {
  // A hidden widget skips drawing unless it renders off-screen with WA_DontShowOnScreen. In that
  // case dirty_ stays set, so the next visible paint draws.
  if (!isVisible() && !testAttribute(Qt::WA_DontShowOnScreen)) return;
  // Each full draw clears the selection rectangle and the readouts, because the fresh image no
  // longer shows them.
  SelCorner1 = SelCorner2 = QPoint(-1, -1);
  RubberBanding = false;
  CoordText1.clear();
  CoordText2.clear();
  // The size is kept at least 1x1 so the image is never null, and an image of the wrong size is
  // reallocated before the fill.
  const QSize size = this->size().expandedTo(QSize(1, 1));
  if (image_.size() != size) image_ = QImage(size, QImage::Format_RGB32);
  image_.fill(Qt::white);
  QPainter painter(&image_);
  NaturalLeftInset = NaturalRightInset = 0.0;
  if (IsSelected) {
    painter.setPen(RgbColour(kTitleBlue));
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
  }
  if (HasData() && !IsBlanked && CurveCount() > 0) {
    painter.save();
    PlotRenderer::Draw(*this, painter, 0, 0, size.width(), size.height(), 0, false);
    painter.restore();
    // CommonScale is cleared after every drawn graph, so it holds for one draw only.
    CommonScale = false;
  }
  dirty_ = false;
  if (OnPainted) OnPainted(this);
}

void TPlot::paintEvent(QPaintEvent*) {
  // The size check also catches an image out of step with the widget, such as before the first
  // Paint.
  if (dirty_ || image_.size() != size()) Paint();
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
  if (HasData() && !IsBlanked && CurveCount() > 0) {
    PlotRenderer::DrawVerticalLines(*this, painter);
    PaintOverlay(painter);
  }
}

void TPlot::PaintLine(int c) {
  const PlotData& d = Data();
  if (d.X == nullptr || !isVisible() || c < 0 || c >= d.CurveCount || image_.isNull()) return;
  const int32_t f = d.Flags(c);
  // Curves that are not shown, curves with colour index 0, and any curve drawn before a scale
  // exists are skipped.
  if (IsNotShown(f) || ColourIndex(f) == 0 || XScale == 0.0) return;
  QPainter painter(&image_);
  const QRect area(QPoint(static_cast<int>(AreaLeft), static_cast<int>(AreaTop)),
                   QPoint(static_cast<int>(AreaRight) - 1, static_cast<int>(AreaBottom) - 1));
  painter.setClipRect(area);
  PlotRenderer r(*this, painter, 0, 0, width(), height(), 0);
  r.PrepareRaster(area);
  const DataRange range = delvorin::GetMinMax(d, Ranges());
  r.firstX_ = range.xmin;
  r.lastX_ = range.xmax;
  QColor colour = r.Curve(c);
  if (IsBold(f)) colour = RgbColour(kTitleBlue);
  if (IsHidden(f)) colour = RgbColour(kHiddenRed);
  const QColor hidden =
      colour == RgbColour(kHiddenRed) ? RgbColour(kHiddenOnRed) : RgbColour(kHiddenRed);
  // For this one curve, SymbolSize becomes the curve width plus one per 400 pixels of widget
  // width, times PointScale, and is then restored. Width 800, CurveWidth 1 and PointScale 1 give
  // 3.
  const int savedSize = SymbolSize;
  SymbolSize =
      std::max(1, static_cast<int>((CurveWidth + width() / 400) * static_cast<double>(PointScale)));
  r.DrawSensorgram(c, colour, hidden);
  SymbolSize = savedSize;
  update();
}

void TPlot::PaintPoint(int c) {
  const PlotData& d = Data();
  if (!HasData() || c < 0 || c >= d.CurveCount || image_.isNull() || XScale == 0.0) return;
  const int32_t f = d.Flags(c);
  double x = d.XValue(c, kValueConcentration);
  // A trend plot places the point at its injection number. A log plot skips concentrations that
  // are not positive, since those have no logarithm.
  if (IsTrendPlot) {
    x = d.Int(c, kSlotInjection);
  } else if (IsLogPlot) {
    if (!(x > 0.0)) return;
    x = d.XValue(c, kValueLogConcentration);
  }
  QPainter painter(&image_);
  if (ColourIndex(f) != 0) painter.setPen(QPen(CurveColour(c), CurveWidth));
  if (ShowPoints) {
    // The symbol is drawn at 1.5 times SymbolSize using integer division, so size 5 draws at 7.
    const int shape = (IsExcluded(f) ? 4 : SymbolShape(f)) + ((f & CurveHighlighted) ? 16 : 0);
    DrawSymbol(painter, ToPixel(x, d.y(c, 0)), shape, SymbolSize * 3 / 2);
  }
  update();
}

}  // namespace delvorin
