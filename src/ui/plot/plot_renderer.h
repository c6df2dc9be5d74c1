// One drawing of a graph: the phases of PlotGraph::Plot and the state they share (the
// painter, the output size and options, the font metrics of "0", the label precisions).
// Internal to the plot component.
#pragma once

#include <QColor>
#include <QPainter>
#include <vector>

#include "core/plot/line_raster.h"
#include "core/plot/palette.h"
#include "core/plot/polyline_thinning.h"
#include "ui/plot/plot_graph.h"

namespace delvorin {

inline QColor RgbColour(uint32_t rgb) {
  return QColor::fromRgb(static_cast<QRgb>(0xff000000u | rgb));
}

class PlotRenderer {
 public:
  PlotRenderer(PlotGraph& graph, QPainter& painter, int left, int top, int width, int height,
               unsigned options);
  // Every phase in order; the vertical lines only when drawVerticalLines is set.
  void Run(bool drawVerticalLines);
  // The vertical lines of the last drawing at their stored columns (the widget draws them
  // over its cached image).
  static void DrawVerticalLines(PlotGraph& g, QPainter& p);
  // One curve drawn over the current image with the current scales (quick redraws).
  void DrawSensorgram(int c, QColor colour, QColor hiddenColour);
  // Thin lines go straight into the pixels when the painter draws on a plain 32-bit image
  // without transformation; clip is the plot area.
  void PrepareRaster(const QRect& clip);

 private:
  // Axes and frame (plot_render.cpp).
  bool Ranges();
  void ChooseFont();
  void Layout();
  void ZeroLines();
  void YAxis();
  void XAxis();
  void LinearXTicks(double end);
  void LogXTicks(double end);
  // An x tick label with a raised exponent, centred on the tick unless that overlaps.
  void ExponentTickLabel(int centre, const QString& main, const QString& exponent,
                         double& rightEdge);
  void Frame();
  int YLabelWidth();
  void TrendLegendReserve();

  // Data (plot_render_data.cpp).
  void SensorgramData();
  void AffinityData();
  void AffinitySeries(const std::vector<int>& shown, int group, bool logX);
  void Isotherm(int c);
  void TrendData();
  void DrawErrorBars(std::vector<TLinePoint>& points, int cap);
  void Models();
  void ModelOfCurve(int c, const std::vector<double>& t);
  void AffinitySymbols(const std::vector<int>& shown);

  // Texts and boxes (plot_render_text.cpp).
  void LineLabels();
  void PointLabels();
  void LabelPoint(int c, QColor colour, int j);
  void Title();
  void Legend();
  void TrendLegend(int first, bool colour, int end, double y0);
  void BoxLegend();
  void Inset();

 public:
  // Helpers shared by the phases.
  QColor Curve(int c) const {
    return RgbColour(Palette[static_cast<size_t>(ColourIndex(g.data_.Flags(c)))]);
  }
  QColor Out(QColor c) const { return colour_ ? c : QColor(Qt::black); }
  void Pen(QColor colour, int width);
  void TextOut(double x, double y, const QString& text);
  void SetFontSize(int points);
  int FontSize() const { return p.font().pointSize(); }
  int TextWidth(const QString& text) const;
  int TextHeight() const;
  QPoint Pixel(double x, double y) const { return g.ToPixel(x, y); }
  void LineTo(QPoint to);
  void MoveTo(QPoint to) { pen_ = to; }
  bool Shown(int c) const { return g.CurrCurve < 0 || g.CurrCurve == c; }

  PlotGraph& g;
  QPainter& p;
  const PlotData& d;
  int left_, top_, w_, h_, m_;
  unsigned options_;
  bool colour_;
  bool printer_;
  int ch0_ = 0, cw0_ = 0;
  int xDecimals_ = 0, yDecimals_ = 0;
  double labelMargin_ = 0.0;
  double trendReserve_ = 0.0;
  double firstX_ = 0.0, lastX_ = 0.0;  // x range of the data, for the point increment
  QColor textColour_ = Qt::black;
  int axisWidth_ = 1;
  QString title_;
  QPoint pen_;
  RasterTarget raster_;
  bool fastLines_ = false;
  std::vector<PolylineVertex> vertices_;
  std::vector<PixelPoint> pixels_;
};

}  // namespace delvorin
