// The drawing of a graph: ranges, layout, axes and frame, then the phases of the other
// render files in order.
#include <QPaintEngine>
#include <algorithm>
#include <cmath>

#include "core/units.h"
#include "ui/plot/plot_renderer.h"

namespace delvorin {

namespace {

// The value is clamped before the cast so that any finite double, however large, converts within
// int range.
int Trunc(double v) {
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// Every coordinate that reaches the painter stays within what it can take.
int Limit(double v) {
  // For example, 45000.7 becomes 30000 and -31000 becomes -30000.
  return static_cast<int>(std::clamp(v, -30000.0, 30000.0));
}

}  // namespace

// m_, the shorter side of the area, scales the automatic font, the printed axis width and the
// symbol size. Colour is off only under PlotMonochrome. Both axis titles get the run's
// concentration unit through AxisTitleWithUnit.
PlotRenderer::PlotRenderer(PlotGraph& graph, QPainter& painter, int left, int top, int width,
                           int height, unsigned options)
    : g(graph),
      p(painter),
      d(graph.data_),
      left_(left),
      top_(top),
      w_(width),
      h_(height),
      m_(std::min(width, height)),
      options_(options),
      colour_((options & PlotMonochrome) == 0),
      printer_((options & PlotForPrinter) != 0),
      xTitle_(QString::fromStdString(
          AxisTitleWithUnit(graph.XTitle.toStdString(), graph.RunConcentrationUnit))),
      yTitle_(QString::fromStdString(
          AxisTitleWithUnit(graph.YTitle.toStdString(), graph.RunConcentrationUnit))) {}

// Widths below 1 are drawn as 1. Round caps and joins are set only for widths above 1, where the
// pen's ends can be seen.
void PlotRenderer::Pen(QColor colour, int width) {
  QPen pen(colour);
  pen.setWidth(std::max(1, width));
  if (width > 1) {
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  }
  p.setPen(pen);
}

// y is the top of the text; drawText takes a baseline, so the font's ascent is added. The line pen
// is swapped for the text colour and then put back, so callers keep their line colour.
void PlotRenderer::TextOut(double x, double y, const QString& text) {
  const QPen saved = p.pen();
  p.setPen(textColour_);
  p.drawText(Limit(x), Limit(y) + p.fontMetrics().ascent(), text);
  p.setPen(saved);
}

void PlotRenderer::SetFontSize(int points) {
  QFont f = p.font();
  f.setPointSize(std::max(1, points));
  p.setFont(f);
}

int PlotRenderer::TextWidth(const QString& text) const {
  return p.fontMetrics().horizontalAdvance(text);
}

int PlotRenderer::TextHeight() const {
  return p.fontMetrics().height();
}

// Pixels may be written directly only when the painter targets a 32-bit image with an identity
// transform, no antialiasing and plain SourceOver blending. Only then does a pixel written into
// bits() land where the painter itself would put it.
bool PlotRenderer::RasterCapable() const {
  if (p.device() == nullptr || p.device()->devType() != QInternal::Image) return false;
  const QImage::Format f = static_cast<QImage*>(p.device())->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
      f != QImage::Format_ARGB32_Premultiplied)
    return false;
  return p.deviceTransform().isIdentity() && !p.testRenderHint(QPainter::Antialiasing) &&
         p.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// fastLines_ is cleared first, so a device that fails the check falls back to the painter. The
// stride is bytesPerLine divided by 4 because each pixel is one uint32_t. The clip edges are
// inclusive, as QRect's right() and bottom() are.
void PlotRenderer::PrepareRaster(const QRect& clip) {
  fastLines_ = false;
  if (!RasterCapable()) return;
  auto* image = static_cast<QImage*>(p.device());
  const QRect bounds = clip.intersected(image->rect());
  raster_.pixels = reinterpret_cast<uint32_t*>(image->bits());
  raster_.stride = static_cast<int>(image->bytesPerLine() / 4);
  raster_.clipLeft = bounds.left();
  raster_.clipTop = bounds.top();
  raster_.clipRight = bounds.right();
  raster_.clipBottom = bounds.bottom();
  fastLines_ = true;
}

// Draws from the position held in pen_ and moves that position to the end point, so repeated calls
// form a connected line.
void PlotRenderer::LineTo(QPoint to) {
  p.drawLine(pen_, to);
  pen_ = to;
}

// Nothing is drawn without data, without curves or on an empty area. CommonScale is cleared after
// every drawing, so PlotCommonScale applies to one drawing only, since Run sets it again each
// time.
void PlotGraph::Plot(QPainter& painter, int left, int top, int width, int height,
                     unsigned options) {
  if (!HasData() || data_.CurveCount <= 0 || width <= 0 || height <= 0) return;
  painter.save();
  PlotRenderer::Draw(*this, painter, left, top, width, height, options, true);
  painter.restore();
  CommonScale = false;
}

// Run returns false only when lines drawn early under a guessed range turn out to need a different
// range. The second renderer then works from the extremes the first run recorded in the graph.
void PlotRenderer::Draw(PlotGraph& graph, QPainter& painter, int left, int top, int width,
                        int height, unsigned options, bool drawVerticalLines) {
  painter.save();
  const bool drawn =
      PlotRenderer(graph, painter, left, top, width, height, options).Run(drawVerticalLines);
  painter.restore();
  if (drawn) return;
  PlotRenderer again(graph, painter, left, top, width, height, options);
  again.extremesKnown_ = true;  // the first run found every curve's extremes
  again.Run(drawVerticalLines);
}

void PlotGraph::PlotSelected(QPainter& painter, int left, int top, int width, int height,
                             unsigned options, const std::vector<bool>& selected,
                             const QString& title) {
  if (!HasData() || data_.CurveFlags == nullptr) return;
  // The drawing reads the curve flags through the bound view: mark the unselected curves
  // as not shown on a private copy of the flags and point the view at it for this drawing.
  const PlotData saved = data_;
  std::vector<int32_t> flags(data_.CurveFlags, data_.CurveFlags + data_.CurveCount);
  for (size_t c = 0; c < flags.size(); ++c)
    if (c >= selected.size() || !selected[c]) flags[c] |= CurveNotShown;
  data_.CurveFlags = flags.data();
  const QString savedTitle = PlotTitle;
  const bool savedLegend = ShowLegend;
  const bool savedShowTitle = ShowTitle;
  PlotTitle = title;
  ShowTitle = true;
  ShowLegend = false;
  unsigned o = options;
  // Selected curves always share one scale.
  if ((options & PlotCommonScale) == 0) o |= PlotCommonScale;
  Plot(painter, left, top, width, height, o);
  PlotTitle = savedTitle;
  ShowLegend = savedLegend;
  ShowTitle = savedShowTitle;
  // The view is restored before flags, which it pointed at, goes out of scope.
  data_ = saved;
}

// A degenerate range or an unusable scale returns true, meaning nothing more is drawn and no retry
// is needed. Only EarlySensorgramLines can make the result false.
bool PlotRenderer::Run(bool drawVerticalLines) {
  if (options_ & PlotCommonScale) g.CommonScale = true;
  if (!Ranges()) return true;
  ChooseFont();
  // On printers and large output the width grows with size. For example, m_ = 1000 and AxisWidth =
  // 2 give (2 + 1) * 2 = 6.
  axisWidth_ =
      (printer_ || (options_ & PlotLarge)) ? Trunc((m_ * 0.002 + 1.0) * g.AxisWidth) : g.AxisWidth;
  Layout();
  if (g.XScale == 0.0 || !std::isfinite(g.XScale) || !std::isfinite(g.YScale)) return true;
  // Auto scaling pads the X range by one pixel's worth of data on each side, so the first data
  // point lands one pixel inside the frame. The scale is not recomputed: these are the 2 pixels
  // Layout left out of the width.
  if (g.AutoScaleX) {
    g.XMax += 1.0 / g.XScale;
    g.XMin -= 1.0 / g.XScale;
  }
  // The corner is inclusive, hence the subtraction of 1.
  const QRect area(QPoint(Trunc(g.AreaLeft), Trunc(g.AreaTop)),
                   QPoint(Trunc(g.AreaRight) - 1, Trunc(g.AreaBottom) - 1));
  // Lines drawn early under a range guessed from the last drawing must find the same extremes;
  // otherwise the drawing restarts.
  if (guessed_ && !EarlySensorgramLines(area)) return false;
  ZeroLines();
  Pen(Qt::black, axisWidth_);
  p.setBrush(Qt::NoBrush);
  YAxis();
  if (g.ShowXLabels) XAxis();
  Frame();

  const int penWidth = g.CurveWidth;
  // m_ / 300 is integer division. For example, CurveWidth 1, m_ 600 and PointScale 1 give (1 + 2)
  // * 1 = 3.
  g.SymbolSize = std::max(1, Trunc((penWidth + m_ / 300) * static_cast<double>(g.PointScale)));
  // Data are clipped to the plot area, and direct pixel writes get the same clip, so no curve runs
  // over the axes.
  p.setClipRect(area);
  PrepareRaster(area);
  p.setBrush(Qt::white);
  switch (g.Mode()) {
    case PlotMode::Sensorgram:
      SensorgramData();
      break;
    case PlotMode::Affinity:
      AffinityData();
      break;
    case PlotMode::Trend:
      TrendData();
      break;
  }
  // Models, labels, title, legend and inset come after the data so that they lie on top of it.
  Models();
  PointLabels();
  Title();
  Pen(Qt::black, 1);
  p.setBrush(Qt::NoBrush);
  Legend();
  // The inset is always written in black, whatever font colour the user chose.
  textColour_ = Qt::black;
  Inset();
  p.setClipping(false);
  if (drawVerticalLines) DrawVerticalLines(g, p);
  return true;
}

// Ranges and ticks. False when a range is degenerate and nothing more is drawn.
bool PlotRenderer::Ranges() {
  ResetSharedDrawing();
  DataRange r;
  const RangeOptions options = g.Ranges();
  // The last drawing's extremes can be reused only for sensorgrams, and only while there is one
  // entry per curve.
  const bool kept = options.mode == PlotMode::Sensorgram && d.HasData() &&
                    g.drawnExtremes_.size() == static_cast<size_t>(std::max(0, d.CurveCount));
  // On the second run, EarlySensorgramLines has already refreshed drawnExtremes_ with what the
  // lines found.
  if (kept && extremesKnown_) {
    r = GetMinMax(d, options, g.drawnExtremes_.data());
  } else if (kept && LinesIntoLayers()) {
    // The extremes of the last drawing, with today's choice of curves; checked as the
    // lines are drawn.
    for (int c = 0; c < d.CurveCount; ++c)
      g.drawnExtremes_[static_cast<size_t>(c)].counts =
          CountsForRange(d, c, PlotMode::Sensorgram, options.commonScale);
    // The guess is kept so that EarlySensorgramLines can compare it with the range the lines
    // actually find.
    r = guessedRange_ = GetMinMax(d, options, g.drawnExtremes_.data());
    guessed_ = true;
  } else if (!SharedRange(r)) {
    if (options.mode == PlotMode::Sensorgram && d.HasData()) {
      std::vector<CurveExtremes> extremes(static_cast<size_t>(std::max(0, d.CurveCount)));
      SensorgramExtremes(d, options.commonScale, 0, d.CurveCount, extremes.data());
      r = GetMinMax(d, options, extremes.data());
      // Kept in the graph so that the next drawing can start from them.
      g.drawnExtremes_ = std::move(extremes);
    } else {
      r = GetMinMax(d, options);
      g.drawnExtremes_.clear();
    }
  }
  firstX_ = r.xmin;
  lastX_ = r.xmax;
  if (g.AutoScaleX) {
    g.XMin = r.xmin;
    g.XMax = r.xmax;
    // The scale is zeroed here and rebuilt by Layout.
    g.XScale = 0.0;
  }
  if (g.XMax == g.XMin || g.XMax == -1e10) return false;
  const TickStep xs = Subdivide(g.XMax - g.XMin);
  // Narrow graphs get wider ticks. For example, w_ = 200 doubles the step and w_ = 80 quadruples
  // it.
  g.XTick = xs.step * (w_ < 250 ? 2 : 1) * (w_ < 100 ? 2 : 1);
  xDecimals_ = xs.decimals;
  if (g.AutoScaleY) {
    g.YMin = r.ymin;
    g.YMax = r.ymax;
  }
  if (g.YMax == g.YMin) return false;
  const TickStep ys = Subdivide(g.YMax - g.YMin);
  // Graphs lower than 120 pixels double the Y step.
  g.YTick = ys.step * (h_ < 120 ? 2 : 1);
  yDecimals_ = ys.decimals;
  return true;
}

// Automatic sizes follow m_. For example, m_ = 500 gives 11 points on screen and 13 for large
// output, and m_ = 3000 on a printer gives 16.
void PlotRenderer::ChooseFont() {
  if (g.AutoFont) {
    QFont f("Arial");
    int size = m_ / 100 + 6;
    if (printer_)
      size = m_ / 250 + 4;
    else if (options_ & PlotLarge)
      size = m_ / 100 + 8;
    f.setPointSize(size);
    p.setFont(f);
    textColour_ = Qt::black;
  } else {
    p.setFont(g.Font);
    textColour_ = g.FontColour;
  }
}

// The widest Y tick label decides how far the plot area sits from the left edge.
int PlotRenderer::YLabelWidth() {
  int widest = 0;
  for (double v : TickValues(g.YMin, g.YMax, g.YTick))
    widest = std::max(widest, TextWidth(QString::fromStdString(YTickLabel(v, yDecimals_))));
  return widest;
}

// The area shrinks from the outside in: a top margin, the printed title band, the X labels and the
// X title at the bottom, and the Y labels and Y title on the left. Each side uses the larger of
// its natural and aligned insets.
void PlotRenderer::Layout() {
  ch0_ = TextHeight();
  cw0_ = TextWidth("0");
  g.AreaTop = top_ + ch0_;
  TitleBand();
  g.AreaBottom = top_ + h_ - ch0_;
  if (g.ShowXLabels) {
    g.AreaBottom -= ch0_;
    if (!xTitle_.isEmpty()) g.AreaBottom -= (3 * ch0_) / 2;
  }
  g.NaturalLeftInset = YLabelWidth() + 2 * ch0_ + (yTitle_.isEmpty() ? 0 : ch0_);
  g.NaturalRightInset = ch0_;
  g.AreaLeft = left_ + std::max(g.NaturalLeftInset, g.AlignedLeftInset);
  g.AreaRight = left_ + w_ - std::max(g.NaturalRightInset, g.AlignedRightInset);
  // YScale is negative because screen rows grow downward while Y values grow upward.
  g.YScale = (g.AreaTop - g.AreaBottom) / (g.YMax - g.YMin);
  // The 2 pixels kept out of the width are the ones the auto-scaling padding in Run fills.
  g.XScale = (g.AreaRight - g.AreaLeft - 2) / (g.XMax - g.XMin);
  labelMargin_ = 0.0;
  if (g.ShowLabels && !g.LegendItems.empty()) LineLabels();
  // This runs last because it needs the YScale computed above.
  TrendLegendReserve();
}

void PlotRenderer::TitleBand() {
  titleBand_ = 0;
  // A title band is reserved only on printed whole-graph views that have a non-empty title.
  if (!printer_ || !g.ShowTitle || g.CurrCurve >= 0 || g.PlotTitle.isEmpty()) return;
  const int size = FontSize();
  SetFontSize(size + 2);
  titleBand_ = TextHeight();
  SetFontSize(size);
  g.AreaTop += titleBand_;
}

// The Y range is widened to make room for the legend's analyte texts. For example, a longest text
// of 10 characters with cw0_ = 7 reserves 70 pixels; with YScale = -0.5, YMax rises by 140 when
// the legend is at the top.
void PlotRenderer::TrendLegendReserve() {
  trendReserve_ = 0.0;
  if (g.Mode() != PlotMode::Trend || !g.ShowLegend || g.LegendItems.empty()) return;
  qsizetype longest = 0;
  for (int c = 0; c < static_cast<int>(g.CurveNames.size()); ++c)
    if (g.CurveNames[static_cast<size_t>(c)].Text.contains(':'))
      longest = std::max(longest, g.AnalytePart(c).size());
  trendReserve_ = static_cast<double>(longest) * cw0_;
  if (!g.AutoScaleY || trendReserve_ == 0.0) return;
  if (g.LegendTop)
    g.YMax -= trendReserve_ / g.YScale;
  else
    g.YMin += trendReserve_ / g.YScale;
  g.YScale = (g.AreaTop - g.AreaBottom) / (g.YMax - g.YMin);
}

void PlotRenderer::ZeroLines() {
  // Zero lines appear only on colour screen drawings.
  if (!colour_ || printer_ || !g.ShowZeroLines) return;
  Pen(RgbColour(kShadowGrey), axisWidth_);
  const int r = Trunc(-g.YMin * g.YScale + g.AreaBottom);
  // The zero line is drawn only strictly inside the frame, so it never lies on the frame itself.
  // On a logarithmic affinity axis there is no x = 0 line.
  if (Trunc(g.AreaTop) < r && r < Trunc(g.AreaBottom) - 1)
    p.drawLine(Trunc(g.AreaLeft), r, Trunc(g.AreaRight), r);
  const bool logX = g.IsLogPlot && g.IsKdPlot;
  const int k = Trunc(-g.XMin * g.XScale + g.AreaLeft);
  if (!logX && Trunc(g.AreaLeft) < k && k < Trunc(g.AreaRight) - 1)
    p.drawLine(k, Trunc(g.AreaBottom), k, Trunc(g.AreaTop));
}

void PlotRenderer::YAxis() {
  if (!yTitle_.isEmpty()) {
    const int size = FontSize();
    SetFontSize(size + 2);
    const QPen saved = p.pen();
    p.setPen(textColour_);
    PlotGraph::VerticalTextOut(
        p, left_ + cw0_, Trunc(TextWidth(yTitle_) / 2 + (g.AreaTop + g.AreaBottom) * 0.5), yTitle_);
    p.setPen(saved);
    SetFontSize(size);
  }
  for (double v : TickValues(g.YMin, g.YMax, g.YTick)) {
    // The 0.5 rounds to the nearest row. Each label is right-aligned one character left of the
    // axis and centred on its tick.
    const int r = Trunc((v - g.YMin) * g.YScale + g.AreaBottom + 0.5);
    p.drawLine(Trunc(g.AreaLeft), r, Trunc(g.AreaLeft - cw0_ / 2), r);
    const QString label = QString::fromStdString(YTickLabel(v, yDecimals_));
    TextOut(Trunc(g.AreaLeft - cw0_ - TextWidth(label)),
            Trunc((v - g.YMin) * g.YScale + g.AreaBottom - ch0_ / 2), label);
  }
}

void PlotRenderer::XAxis() {
  if (!xTitle_.isEmpty()) {
    const int size = FontSize();
    SetFontSize(size + 2);
    TextOut(Trunc((g.AreaRight + g.AreaLeft) * 0.5 - TextWidth(xTitle_) / 2),
            Trunc(2 * ch0_ + g.AreaBottom), xTitle_);
    SetFontSize(size);
  }
  // With point labels shown, ticks run to the value at the right edge of the area rather than to
  // XMax.
  const double end = g.ShowLabels ? (g.AreaRight - g.AreaLeft) / g.XScale + g.XMin : g.XMax;
  if (g.IsKdPlot && g.IsLogPlot)
    LogXTicks(end);
  else
    LinearXTicks(end);
}

void PlotRenderer::LinearXTicks(double end) {
  // rightEdge is where the last label ended plus one character. A label starting at or before it
  // is skipped, so labels never touch.
  double rightEdge = 0.0;
  const bool affinity = g.IsKdPlot;
  for (double v : TickValues(g.XMin, end, g.XTick)) {
    const double k = (v - g.XMin) * g.XScale + g.AreaLeft + 0.5;
    p.drawLine(Trunc(k), Trunc(g.AreaBottom), Trunc(k), Trunc(g.AreaBottom + cw0_ / 2));
    const int centre = Trunc(std::floor(k + 0.5));
    const ExponentLabel label =
        affinity ? AffinityTickLabel(v) : ExponentLabel{XTickLabel(v, xDecimals_), ""};
    const QString main = QString::fromStdString(label.main);
    if (label.exponent.empty()) {
      const int width = TextWidth(main);
      if (rightEdge < centre - width / 2) {
        TextOut(centre - width / 2, Trunc(ch0_ / 2 + g.AreaBottom), main);
        rightEdge = centre - width / 2 + width + cw0_;
      }
      continue;
    }
    ExponentTickLabel(centre, main, QString::fromStdString(label.exponent), rightEdge);
  }
}

void PlotRenderer::LogXTicks(double end) {
  double rightEdge = 0.0;
  for (double v : TickValues(g.XMin, end, g.XTick)) {
    const LogTick tick = LogAxisTick(v);
    const double k = (tick.position - g.XMin) * g.XScale + g.AreaLeft + 0.5;
    // Log ticks outside the area are skipped, and only decade ticks get a label.
    if (k < g.AreaLeft || k > g.AreaRight) continue;
    p.drawLine(Trunc(k), Trunc(g.AreaBottom), Trunc(k), Trunc(g.AreaBottom + cw0_ / 2));
    if (!tick.decade) continue;
    ExponentTickLabel(Trunc(std::floor(k + 0.5)), QString::fromStdString(tick.label.main),
                      QString::fromStdString(tick.label.exponent), rightEdge);
  }
}

void PlotRenderer::ExponentTickLabel(int centre, const QString& main, const QString& exponent,
                                     double& rightEdge) {
  // The exponent is raised and two points smaller; a label that would run past the right
  // edge moves in, one that would touch the previous label is left out.
  const int size = FontSize();
  const int mainWidth = TextWidth(main);
  SetFontSize(size - 2);
  const int total = mainWidth + TextWidth(exponent);
  SetFontSize(size);
  // The label moves in so that its right end sits half a character inside left_ + w_. The exponent
  // is drawn ch0_ / 6 higher than the main text.
  if (centre + total / 2 > left_ + w_) centre = left_ + w_ - total / 2 - cw0_ / 2;
  if (rightEdge >= centre - total / 2) return;
  TextOut(centre - total / 2, Trunc(ch0_ / 2 + g.AreaBottom), main);
  SetFontSize(size - 2);
  TextOut(centre - total / 2 + mainWidth, Trunc(ch0_ / 3 + g.AreaBottom), exponent);
  SetFontSize(size);
  rightEdge = centre - total / 2 + total + cw0_;
}

void PlotRenderer::Frame() {
  Pen(Qt::black, axisWidth_);
  const QPoint a(Trunc(g.AreaLeft), Trunc(g.AreaBottom));
  const QPoint b(Trunc(g.AreaLeft), Trunc(g.AreaTop));
  const QPoint c(Trunc(g.AreaRight), Trunc(g.AreaTop));
  const QPoint e(Trunc(g.AreaRight), Trunc(g.AreaBottom));
  // Repeating the first point closes the frame.
  const QPoint frame[] = {a, b, c, e, a};
  p.drawPolyline(frame, 5);
}

void PlotRenderer::DrawVerticalLines(PlotGraph& g, QPainter& p) {
  // A zero XScale means no layout has been made yet, so no pixel column can be computed.
  if (g.XScale == 0.0) return;
  p.save();
  p.setClipping(false);
  p.setBrush(Qt::NoBrush);
  const bool xorMode =
      p.paintEngine() != nullptr && p.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
  // Drawn inverting what lies under them, so a line crossing a curve stays visible; a
  // device that cannot invert gets plain lines.
  if (xorMode) p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  // Each line's pixel column is stored back into the graph. The stored column is not clamped; only
  // the drawing is.
  auto line = [&](double t, uint32_t rgb) {
    const int column = Trunc(std::floor((t - g.XMin) * g.XScale + g.AreaLeft + 0.5));
    p.setPen(QPen(RgbColour(rgb), 1));
    p.drawLine(Limit(column), Trunc(g.AreaBottom), Limit(column), Trunc(g.AreaTop));
    return column;
  };
  // The fixed step lines, dashed so that the draggable pair stands out among them.
  for (const auto& [start, end] : g.stepLines_) {
    for (const auto& [t, rgb] : {std::pair{start, kStartGreen}, std::pair{end, kTitleBlue}}) {
      const int column = Trunc(std::floor((t - g.XMin) * g.XScale + g.AreaLeft + 0.5));
      // Step lines falling outside the plot area are skipped.
      if (column < g.AreaLeft || column > g.AreaRight) continue;
      p.setPen(QPen(RgbColour(rgb), 1, Qt::DashLine));
      p.drawLine(column, Trunc(g.AreaBottom), column, Trunc(g.AreaTop));
    }
  }
  if (g.showEndLine_) g.EndLinePx = line(g.EndLineTime, kTitleBlue);
  if (g.showStopLine_) g.StopLinePx = line(g.StopLineTime, kHiddenRed);
  if (g.showStartLine_) g.StartLinePx = line(g.StartLineTime, kStartGreen);
  for (ChopMark& mark : g.ChopMarks) mark.Px = line(mark.Time, kTitleBlue);
  p.restore();
}

}  // namespace delvorin
