// The legend of a graph whose colours follow the injections: a colour swatch (a line, or
// the point symbol on affinity graphs) and a text per entry, in a box placed in the corner
// of the plot area where it covers the fewest data.
#include <algorithm>
#include <array>

#include "core/plot/legend_place.h"
#include "core/plot/plot_axes.h"
#include "ui/plot/plot_renderer.h"

namespace delvorin {

namespace {

// The most points one curve gives the placement: enough to see where a curve runs.
constexpr int kPlacementPointsPerCurve = 150;

int TruncColourLegend(double v) {
  return static_cast<int>(v);
}

}  // namespace

std::vector<PixelPoint> PlotRenderer::PlacementPoints() const {
  std::vector<PixelPoint> points;
  auto add = [&](double x, double y) {
    const QPoint at = Pixel(x, y);
    points.push_back({at.x(), at.y()});
  };
  const PlotMode mode = g.Mode();
  for (int c = 0; c < d.CurveCount; ++c) {
    const int32_t f = d.Flags(c);
    if (IsNotShown(f) || ColourIndex(f) == 0) continue;
    if (mode == PlotMode::Sensorgram) {
      if (!Shown(c)) continue;
      const int n = d.Count(c);
      const int step = std::max(1, n / kPlacementPointsPerCurve);
      for (int j = 0; j < n; j += step) add(d.x(c, j), d.y(c, j));
    } else if (mode == PlotMode::Affinity) {
      if (g.CurrCurve >= 0 && !d.SameAffinitySeries(c, g.CurrCurve)) continue;
      if (g.IsLogPlot && !(d.XValue(c, kValueConcentration) > 0.0)) continue;
      add(AffinityX(d, c, g.IsLogPlot), d.y(c, 0));
    } else {
      if (g.CurrCurve >= 0 && !d.SameTrendSeries(c, g.CurrCurve)) continue;
      add(d.Int(c, kSlotInjection), d.y(c, 0));
    }
  }
  return points;
}

void PlotRenderer::ColourLegendBox() {
  const int saved = FontSize();
  const int widest = FitLegendFont(g.ColourLegend);
  const int entries = static_cast<int>(g.ColourLegend.size());
  const int cw = TextWidth("0");
  const int ch = TextHeight();
  const int swatch = 2 * cw;
  const int width = cw + swatch + cw + widest + cw;
  const int height = entries * ch + cw;

  // The four corners, the one the legend settings ask for first. A title on the graph
  // pushes a box at the top down below it where they would meet.
  QRect titleBox;
  if (!title_.isEmpty()) {
    SetFontSize(FontSize() + 2);
    titleBox = QRect(TruncColourLegend(cw0_ + g.AreaLeft + 2), TruncColourLegend(g.AreaTop + 2),
                     TextWidth(title_) * 6 / 5 + ch0_, TextHeight());
    SetFontSize(FontSize() - 2);
  }
  auto boxAt = [&](bool left, bool top) {
    const int x =
        left ? TruncColourLegend(g.AreaLeft + cw) : TruncColourLegend(g.AreaRight - cw - width);
    int y = top ? TruncColourLegend(g.AreaTop + cw) : TruncColourLegend(g.AreaBottom - cw - height);
    QRect box(x, y, width, height);
    if (top && !titleBox.isNull() && box.intersects(titleBox))
      box.moveTop(titleBox.bottom() + cw / 2);
    return box;
  };
  const bool left = g.LegendLeft, top = g.LegendTop;
  const std::array<std::pair<bool, bool>, 4> corners = {
      {{left, top}, {!left, top}, {left, !top}, {!left, !top}}};
  std::array<PixelBox, 4> boxes{};
  std::array<bool, 4> blocked{};
  const bool inset = g.InsetFlags != 0 || !g.InsetLines.isEmpty();
  for (size_t i = 0; i < corners.size(); ++i) {
    const QRect r = boxAt(corners[i].first, corners[i].second);
    boxes[i] = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    blocked[i] = inset && corners[i].first == g.InsetLeft && corners[i].second == g.InsetTop;
  }
  const std::vector<PixelPoint> points = PlacementPoints();
  const int chosen = std::max(0, LeastCoveredBox(boxes, blocked, points));
  const QRect box = boxAt(corners[static_cast<size_t>(chosen)].first,
                          corners[static_cast<size_t>(chosen)].second);

  if (g.LegendBox) {
    p.setPen(Qt::NoPen);
    p.setBrush(RgbColour(kShadowGrey));
    p.drawRect(box.translated(2, 2));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
  }
  p.setBrush(Qt::NoBrush);
  const QColor axisText = textColour_;
  textColour_ = Qt::black;
  const bool affinity = g.Mode() == PlotMode::Affinity;
  int y = box.top() + cw / 2;
  for (const LegendItem& item : g.ColourLegend) {
    const QColor colour = Out(QColor::fromRgb(item.Entry.Colour));
    const int mid = y + ch / 2;
    const int sx = box.left() + cw;
    if (affinity) {
      p.setPen(QPen(colour, 1));
      PlotGraph::DrawSymbol(p, QPoint(sx + swatch / 2, mid), item.Entry.Symbol,
                            std::max(2, ch / 4));
      p.setBrush(Qt::NoBrush);
    } else {
      Pen(colour, std::max(2, ch / 6));
      p.drawLine(sx, mid, sx + swatch, mid);
    }
    TextOut(sx + swatch + cw, y, item.Text);
    y += ch;
  }
  Pen(Qt::black, 1);
  textColour_ = axisText;
  SetFontSize(saved);
}

}  // namespace delvorin
