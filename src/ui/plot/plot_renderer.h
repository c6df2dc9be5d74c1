// One drawing of a graph: the phases of PlotGraph::Plot and the state they share (the
// painter, the output size and options, the font metrics of "0", the label precisions).
// Internal to the plot component.
#pragma once

#include <QColor>
#include <QPainter>
#include <cstddef>
#include <vector>

#include "core/plot/line_raster.h"
#include "core/plot/palette.h"
#include "core/plot/pixel_mapping.h"
#include "core/plot/polyline_thinning.h"
#include "ui/plot/plot_graph.h"

namespace delvorin {

inline QColor RgbColour(uint32_t rgb) {
  return QColor::fromRgb(static_cast<QRgb>(0xff000000u | rgb));
}

// The thinned vertices of one curve and their pixels; one per drawing thread.
// A curve that hides nothing is one run of its colour and keeps no vertex list.
struct CurveScratch {
  bool plain = true;                     // no hidden point: every segment in the colour
  std::vector<PolylineVertex> vertices;  // with hidden points
  std::vector<PixelPoint> pixels;
  std::vector<PixelPoint> run;  // one colour's run, columns collapsed, for the painter
  // A printed curve's vertices before rounding, the ones kept, and the vertices left.
  std::vector<PixelPointF> exact;
  std::vector<int> kept;
  std::vector<PolylineVertex> thinned;
};

// A sensorgram to draw: the curve and its two colours (0xAARRGGBB), for its segments
// without and with hidden points.
struct SensorgramJob {
  int curve = 0;
  uint32_t colour = 0;
  uint32_t hidden = 0;
};

// Processor times (ms) of the parts of the last drawing shared among threads: the calling
// thread's share, the slowest helper thread's, and how much longer the helpers took than
// the calling thread (the wait an idle machine would see), each summed over the parts.
struct SharedDrawingTimes {
  int threads = 1;
  double caller = 0.0;
  double helper = 0.0;
  double waited = 0.0;
};

class PlotRenderer {
 public:
  PlotRenderer(PlotGraph& graph, QPainter& painter, int left, int top, int width, int height,
               unsigned options);
  // Every phase in order; the vertical lines only when drawVerticalLines is set. False
  // when nothing was drawn yet because the range taken from the curves' extremes of the
  // last drawing was not theirs any more: a new renderer must then draw the graph.
  bool Run(bool drawVerticalLines);
  // Run, and again with the range read afresh when the first run says so.
  static void Draw(PlotGraph& graph, QPainter& painter, int left, int top, int width, int height,
                   unsigned options, bool drawVerticalLines);
  // The vertical lines of the last drawing at their stored columns (the widget draws them
  // over its cached image).
  static void DrawVerticalLines(PlotGraph& g, QPainter& p);
  // One curve drawn over the current image with the current scales (quick redraws).
  void DrawSensorgram(int c, QColor colour, QColor hiddenColour);
  // Thin lines go straight into the pixels when the painter draws on a plain 32-bit image
  // without transformation; clip is the plot area.
  void PrepareRaster(const QRect& clip);
  // Whether the painter draws on an image whose pixels thin lines can be written into.
  bool RasterCapable() const;

  // Thin sensorgram lines are shared among this many threads (0: one per processor core,
  // at most two); the picture is the same whatever the count. Curves with fewer points in
  // all than MinPointsToShare are drawn by the calling thread alone.
  static inline int Threads = 0;
  static inline long long MinPointsToShare = 200000;
  // Printed sensorgrams are thinned to the printer's pixels (off: every point is printed,
  // for comparison).
  static inline bool ThinPrintedCurves = true;
  static SharedDrawingTimes LastSharedDrawing();
  static void ResetSharedDrawing();
  // The threads to share this many points in this many items among.
  static int SharingThreads(long long points, size_t items);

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
  void TitleBand();

  // A sensorgram graph's range read by several threads (plot_render_shared.cpp); false
  // when the graph is too small to share or not a sensorgram graph.
  bool SharedRange(DataRange& range);

  // Data (plot_render_data.cpp).
  void SensorgramData();
  // The thinned curve's pixels (reads the graph only: safe from any thread).
  void CurvePixels(int c, CurveScratch& s) const;
  // The point increment of curve c's thinning (1: every point).
  int Increment(int c) const;
  // A printed curve's pixels: thinned with the increment, then the points that a printer
  // pixel cannot tell from the line through their neighbours are dropped.
  void PrintedPixels(int c, int increment, const PixelMapping& map, CurveScratch& s) const;
  template <typename Pixel>
  void RasterCurve(const CurveScratch& s, Pixel colour, Pixel hidden,
                   const BasicRasterTarget<Pixel>& target) const {
    ForEachColourRun(s, [&](size_t start, int count, bool isHidden) {
      RasterPolyline(target, s.pixels.data() + start, count, isHidden ? hidden : colour);
    });
  }
  // The curves in order straight into the image's pixels (plot_render_shared.cpp): each
  // thread draws a run of consecutive curves, the later runs into pictures of their own
  // laid over the image in curve order, so overlaps come out as one thread draws them.
  void RasterSensorgrams(const std::vector<SensorgramJob>& jobs);
  // The lines into the calling thread's layers of colour numbers (false, and nothing
  // drawn, when the jobs hold more colours than a layer can number); then laid over the
  // image, or thrown away.
  bool DrawLineLayers(const std::vector<SensorgramJob>& jobs);
  void LayLineLayers();
  void DiscardLineLayers();

  // The sensorgrams to draw, in order (pass 1, then the bold and highlighted on top).
  std::vector<SensorgramJob> SensorgramJobs() const;
  // A screen drawing of thin lines into layers, whose range can be taken from the
  // extremes the last drawing found and checked against those its lines find.
  bool LinesIntoLayers() const;
  // The curves' lines drawn before the axes, with the range guessed; false (and the lines
  // thrown away) when the range the curves give now is another.
  bool EarlySensorgramLines(const QRect& area);
  // The same in the image's own colours, for drawings of more colours than a layer of
  // colour numbers can tell apart.
  void RasterSensorgramColours(const std::vector<SensorgramJob>& jobs);
  // Runs of segments of one colour: f(first vertex, vertex count, hidden). A run starts
  // at the vertex before its first segment.
  template <typename F>
  void ForEachColourRun(const CurveScratch& s, F f) const {
    if (s.plain) {
      if (s.pixels.size() >= 2) f(0, static_cast<int>(s.pixels.size()), false);
      return;
    }
    size_t start = 0;
    while (start + 1 < s.vertices.size()) {
      const bool hidden = s.vertices[start + 1].hidden;
      size_t end = start + 1;
      while (end + 1 < s.vertices.size() && s.vertices[end + 1].hidden == hidden) ++end;
      f(start, static_cast<int>(end - start + 1), hidden);
      start = end;
    }
  }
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
  // Shrinks the font (smaller on screen than on paper) until the legend's entries fit in
  // two thirds of the graph's height; the width of the widest entry in that font.
  int FitLegendFont(const std::vector<LegendItem>& items);
  void BoxLegend();
  void PrintedLegendCorner(int width, int height, bool& left, bool& top);
  // The legend of the colours that follow the injections (plot_render_colour_legend.cpp),
  // and the data pixels its placement avoids.
  void ColourLegendBox();
  std::vector<PixelPoint> PlacementPoints() const;
  void Inset();

 public:
  // Helpers shared by the phases.
  QColor Curve(int c) const { return g.CurveColour(c); }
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
  // The axis titles as drawn: the graph's titles with their units.
  QString xTitle_, yTitle_;
  double labelMargin_ = 0.0;
  double trendReserve_ = 0.0;
  // On paper the graph's title has a line of its own above the frame (0: drawn inside it).
  int titleBand_ = 0;
  double firstX_ = 0.0, lastX_ = 0.0;  // x range of the data, for the point increment
  QColor textColour_ = Qt::black;
  int axisWidth_ = 1;
  QString title_;
  QPoint pen_;
  RasterTarget raster_;
  bool fastLines_ = false;
  // The range came from the extremes of the last drawing (guessedRange_) and is checked
  // by EarlySensorgramLines; extremesKnown: the graph's extremes are every curve's own
  // (a run that found them guessed wrong), and are taken as they stand.
  bool guessed_ = false;
  bool extremesKnown_ = false;
  DataRange guessedRange_;
  bool earlyLines_ = false;  // the lines wait in the layers
  // The extremes of the curves whose pixels CurvePixels works out (null: not wanted).
  CurveExtremes* seenExtremes_ = nullptr;
  // The layers drawn by DrawLineLayers: their palette, thread count and times.
  std::vector<uint32_t> linePalette_;
  int lineParts_ = 0;
  double lineCaller_ = 0.0, lineSlowest_ = 0.0;
  CurveScratch scratch_;
  // Per curve, whether drawing its line found labelled points.
  static constexpr char kNotLookedAt = 0, kNoLabel = 1, kSomeLabelled = 2;
  mutable std::vector<char> labelsLookedAt_;
};

}  // namespace delvorin
