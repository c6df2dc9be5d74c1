// The texts and boxes of a graph: line labels, point labels, title, legends, inset, and the
// symbol and rotated-text primitives.
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "core/plot/legend_place.h"
#include "fit/number_text.h"
#include "ui/plot/plot_renderer.h"

namespace delvorin {

namespace {

int Trunc(double v) {
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

bool Drawable(double x, double y) {
  return std::fabs(x) <= 30000.0 && std::fabs(y) <= 30000.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Primitives

void PlotGraph::DrawSymbol(QPainter& p, QPoint at, int shape, int size) {
  // A size of zero or less is drawn as 1. The circle, diamond and cross reach size pixels from the
  // centre. The triangle and square use s, which is one less once size is above 2; size 3, for
  // example, gives corners 2 pixels out.
  if (size <= 0) size = 1;
  const int s = size > 2 ? size - 1 : size;
  const int x = at.x();
  const int y = at.y();
  const QColor colour = p.pen().color();
  const QPen saved = p.pen();
  QPen solid(colour, std::max(1, saved.width()));
  p.setPen(solid);
  // Shapes 16 and up keep the same outline chosen by the low four bits, but are filled white
  // instead of with the pen colour. Low bits 5 to 15 draw nothing.
  p.setBrush(shape >= 16 ? QColor(Qt::white) : colour);
  switch (shape & 0xf) {
    case 0:
      p.drawEllipse(QRect(x - size, y - size, 2 * size, 2 * size));
      break;
    case 1:
      p.drawPolygon(QPolygon(
          {QPoint(x - size, y), QPoint(x, y + size), QPoint(x + size, y), QPoint(x, y - size)}));
      break;
    case 2:
      p.drawPolygon(QPolygon({QPoint(x - s, y - s), QPoint(x, y + s), QPoint(x + s, y - s)}));
      break;
    case 3:
      p.drawPolygon(QPolygon({QPoint(x - s, y - s), QPoint(x - s, y + s), QPoint(x + s, y + s),
                              QPoint(x + s, y - s)}));
      break;
    case 4:
      p.drawLine(x, y - size, x, y + size);
      p.drawLine(x - size, y, x + size, y);
      break;
    default:
      break;
  }
  // The brush is left white whatever it was before. That is why BoxLegend sets no brush after each
  // symbol.
  p.setBrush(Qt::white);
  p.setPen(saved);
}

void PlotGraph::VerticalTextOut(QPainter& p, int x, int y, const QString& text) {
  // Text whose anchor lies more than 30000 pixels from the origin on either axis is skipped.
  if (!Drawable(x, y)) return;
  p.save();
  p.translate(x, y);
  // After the -90 degree turn the text reads bottom to top. Drawing at the ascent puts (x, y) at
  // the text's top-left corner before the turn.
  p.rotate(-90);
  p.drawText(0, p.fontMetrics().ascent(), text);
  p.restore();
}

void PlotGraph::AngledTextOut(QPainter& p, int x, int y, int degrees, const QString& text) {
  p.save();
  QFont f = p.font();
  // The font is first shrunk to three quarters of its line height, set in pixels, never below 1.
  f.setPixelSize(std::max(1, static_cast<int>(0.75 * QFontMetrics(f).height())));
  p.setFont(f);
  const double h = p.fontMetrics().height();
  const double a = 0.5 * h;
  const double b = -0.5 * h;
  const double theta = degrees * std::numbers::pi / 180.0;
  // The anchor moves half a line along the turned text and half a line up from it. With h 12 at 0
  // degrees this gives (x + 6, y - 6); at 90 degrees it gives (x - 6, y - 6). Adding 0.5 and
  // truncating rounds non-negative values to the nearest pixel.
  const double sx = std::trunc(x + a * std::cos(theta) + b * std::sin(theta) + 0.5);
  const double sy = std::trunc(y - a * std::sin(theta) + b * std::cos(theta) + 0.5);
  if (Drawable(sx, sy)) {
    p.translate(sx, sy);
    p.rotate(-degrees);
    p.drawText(0, p.fontMetrics().ascent(), text);
  }
  p.restore();
}

// ---------------------------------------------------------------------------------------
// Names and point labels

QString PlotGraph::InjectionPart(int c) const {
  // The checks on c give empty text for a curve with no name.
  if (c < 0 || c >= static_cast<int>(CurveNames.size())) return {};
  const QString& name = CurveNames[static_cast<size_t>(c)].Text;
  const qsizetype colon = name.indexOf(':');
  // Everything after the first four characters, up to the first colon. With no colon, everything
  // after the fourth character is taken.
  return colon < 0 ? name.mid(4) : name.mid(4, colon - 4);
}

QString PlotGraph::AnalytePart(int c) const {
  if (c < 0 || c >= static_cast<int>(CurveNames.size())) return {};
  const CurveName& n = CurveNames[static_cast<size_t>(c)];
  const qsizetype colon = n.Text.indexOf(':');
  if (colon < 0) return {};
  // The analyte starts two characters after the colon and ends four characters before
  // FlowCellStart. A colon at 5 with FlowCellStart 20 gives characters 7 to 15. With no colon, or
  // end at or before start, the result is empty.
  const qsizetype start = colon + 2;
  const qsizetype end = n.FlowCellStart - 4;
  return end > start ? n.Text.mid(start, end - start) : QString();
}

QString PlotGraph::FlowCellPart(int c) const {
  if (c < 0 || c >= static_cast<int>(CurveNames.size())) return {};
  const CurveName& n = CurveNames[static_cast<size_t>(c)];
  // FlowCellStart counts from 1, so 1 takes the whole name, and 0 or less gives nothing.
  return n.FlowCellStart >= 1 ? n.Text.mid(n.FlowCellStart - 1) : QString();
}

QString PlotGraph::PointLabelText(int c, int j) const {
  const PlotMode mode = Mode();
  // Every mode except Sensorgram labels one value per curve. These modes read point 0 and number
  // the label by curve; Sensorgram reads point j and numbers by point.
  const bool record = mode != PlotMode::Sensorgram;
  const bool named = c < static_cast<int>(CurveNames.size()) &&
                     CurveNames[static_cast<size_t>(c)].Text.contains(':');
  double x = 0.0;
  // In Trend mode x is the curve's injection slot, not a data x.
  if (mode == PlotMode::Trend)
    x = data_.Int(c, kSlotInjection);
  else
    x = data_.x(c, record ? 0 : j);
  const double y = data_.y(c, record ? 0 : j);
  QString text;
  bool quoted = false;
  // PointLabelFormat is read a character at a time. Either quote sign toggles literal mode, in
  // which characters are copied as they are. Outside it, a, i, l, n, x and y are replaced by their
  // values and anything else is copied. For example, 'pt' n: y gives "pt 3: " followed by the y
  // value.
  for (const QChar ch : PointLabelFormat) {
    if (ch == '"' || ch == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      text += ch;
    } else if (ch == 'a') {
      if (named) text += AnalytePart(c);
    } else if (ch == 'i') {
      text += InjectionPart(c);
    } else if (ch == 'l') {
      text += FlowCellPart(c);
    } else if (ch == 'n') {
      text += QString::number(record ? c + 1 : j + 1);
    } else if (ch == 'x') {
      text += QString::fromStdString(FormatByMagnitude(x));
    } else if (ch == 'y') {
      text += QString::fromStdString(FormatByMagnitude(y));
    } else {
      text += ch;
    }
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Line labels (drawn while the plot area is laid out)

void PlotRenderer::LineLabels() {
  const int size = FontSize();
  // On screen the labels are two sizes smaller than the axis text; the size is put back at the
  // end.
  if (!printer_) SetFontSize(size - 2);
  int widest = 0;
  for (const LegendItem& item : g.LegendItems) widest = std::max(widest, TextWidth(item.Text));
  // The margin is two character widths plus the widest label. XScale is recomputed so that every
  // later x-to-pixel conversion ends the curves that far before the right edge, with 2 more pixels
  // spare.
  labelMargin_ = 2.0 * cw0_ + widest;
  g.XScale = (g.AreaRight - g.AreaLeft - labelMargin_ - 2) / (g.XMax - g.XMin);
  const QColor axisText = textColour_;
  const PlotMode mode = g.Mode();
  for (const LegendItem& item : g.LegendItems) {
    const int c = item.Entry.Curve;
    if (c < 0 || c >= d.CurveCount) continue;
    double v = 0.0;
    if (mode == PlotMode::Sensorgram) {
      const int n = d.Count(c);
      // v starts at 0, so a sensorgram whose points are all negative is labelled at 0.
      for (int j = 0; j < n; ++j) v = std::max(v, d.y(c, j));
    } else if (mode == PlotMode::Affinity) {
      // On a log plot XMax is a power of ten, so it is turned back into a concentration first.
      const double xe = g.IsLogPlot ? std::pow(10.0, g.XMax) : g.XMax;
      const double kd1 = d.XValue(c, kValueSite1), rmax1 = d.YValue(c, kValueSite1);
      v = d.y(c, 0);
      if (d.HasFit(c) && rmax1 > 0.0 && kd1 + xe != 0.0) {
        // This is the fitted curve's value at the right edge. For example, rmax1 100, kd1 1 and xe
        // 9 give 90, and the second site's share is added when used.
        v = rmax1 * xe / (kd1 + xe);
        const double kd2 = d.XValue(c, kValueSite2);
        if (d.UsesSecondSite(c) && kd2 + xe != 0.0) v += d.YValue(c, kValueSite2) * xe / (kd2 + xe);
      }
    } else {
      v = d.y(c, 0);
      // A trend label sits at the y of the last shown curve of the same series that follows c.
      for (int k = c + 1; k < d.CurveCount; ++k)
        if (!IsNotShown(d.Flags(k)) && d.SameTrendSeries(c, k)) v = d.y(k, 0);
    }
    // The label is centred on v by lifting it half a character height. It is first kept at least a
    // line above AreaBottom; a top above AreaTop is then set to AreaTop + 2, so in a frame lower
    // than a line the second rule wins.
    double top = std::trunc((v - g.YMin) * g.YScale + g.AreaBottom + 0.5 - ch0_ / 2.0);
    if (top > g.AreaBottom - ch0_) top = g.AreaBottom - ch0_;
    if (top < g.AreaTop) top = g.AreaTop + 2;
    // Each label takes its curve's colour through Out; the axis text colour is put back after the
    // loop.
    textColour_ = Out(QColor::fromRgb(item.Entry.Colour));
    TextOut(Trunc(g.AreaRight - labelMargin_ + cw0_), top, item.Text);
  }
  textColour_ = axisText;
  SetFontSize(size);
}

// ---------------------------------------------------------------------------------------
// Point labels

void PlotRenderer::LabelPoint(int c, QColor colour, int j) {
  const PlotMode mode = g.Mode();
  double x = 0.0;
  double y = d.y(c, mode == PlotMode::Sensorgram ? j : 0);
  if (mode == PlotMode::Sensorgram)
    x = d.x(c, j);
  else if (mode == PlotMode::Trend)
    x = d.Int(c, kSlotInjection);
  else
    x = AffinityX(d, c, g.IsLogPlot);
  const QPoint at = Pixel(x, y);
  const QPen saved = p.pen();
  // AngledTextOut draws with the painter's pen, so the colour is set on the pen, and the old pen
  // is restored after.
  p.setPen(colour);
  PlotGraph::AngledTextOut(p, at.x(), at.y(), g.PointLabelAngle, g.PointLabelText(c, j));
  p.setPen(saved);
}

void PlotRenderer::PointLabels() {
  const PlotMode mode = g.Mode();
  auto colourOf = [&](int c) {
    // Hidden curves are labelled in the hidden red rather than their own colour.
    return Out(IsHidden(d.Flags(c)) ? RgbColour(kHiddenRed) : Curve(c));
  };
  if (mode != PlotMode::Sensorgram) {
    // Outside Sensorgram each curve has at most one label, shown when the mode's bit is set in its
    // label slot. While CurrCurve is set, only that curve's series is labelled.
    const int32_t bit = mode == PlotMode::Trend ? kLabelMarkB : kLabelMarkA;
    for (int c = 0; c < d.CurveCount; ++c) {
      if (IsNotShown(d.Flags(c))) continue;
      if (g.CurrCurve >= 0 && !d.SameTrendSeries(c, g.CurrCurve)) continue;
      if (d.Int(c, kSlotLabels) & bit) LabelPoint(c, colourOf(c), 0);
    }
    return;
  }
  for (int c = 0; c < d.CurveCount; ++c) {
    const int32_t f = d.Flags(c);
    // Curves with colour index 0 are skipped, and so is every curve when there are no point flags.
    if (!Shown(c) || IsNotShown(f) || ColourIndex(f) == 0 || d.PointFlags == nullptr) continue;
    const int32_t* flags = d.FlagRow(c);
    const int n = d.Count(c);
    // labelsLookedAt_ holds a per-curve answer. kNoLabel skips the curve, kNotLookedAt and curves
    // past the end of the list scan the flags with AnyFlag, and any other value goes straight to
    // the loop.
    const char looked = static_cast<size_t>(c) < labelsLookedAt_.size()
                            ? labelsLookedAt_[static_cast<size_t>(c)]
                            : kNotLookedAt;
    if (looked == kNoLabel || (looked == kNotLookedAt && !AnyFlag(flags, n, PointLabelled)))
      continue;  // most curves label nothing
    for (int j = 0; j < n; ++j)
      if (flags[j] & PointLabelled) LabelPoint(c, colourOf(c), j);
  }
}

// ---------------------------------------------------------------------------------------
// Title

void PlotRenderer::Title() {
  const int c = g.CurrCurve;
  const int names = static_cast<int>(g.CurveNames.size());
  // This is the title for a curve that has no name, such as "3 of 10".
  auto numbered = [&] { return QString("%1 of %2").arg(c + 1).arg(d.CurveCount); };
  QString text;
  QColor colour = RgbColour(kTitleBlue);
  if (g.ShowTitle) {
    // The blue title turns black in a drawing without colour or on a common scale.
    if (!colour_ || g.CommonScale) colour = Qt::black;
    if (c < 0) {
      text = g.PlotTitle;
    } else if (g.Mode() == PlotMode::Affinity) {
      for (const LegendItem& item : g.LegendItems) {
        const int e = item.Entry.Curve;
        // Later legend items overwrite earlier ones, so the last item for c or its affinity series
        // gives the title.
        if (e == c || (e >= 0 && e < d.CurveCount && d.SameAffinitySeries(e, c))) text = item.Text;
      }
      if (text.isEmpty() && c < names) {
        const QString& name = g.CurveNames[static_cast<size_t>(c)].Text;
        const qsizetype m = name.indexOf("M ");
        // Without a legend text, the name after its first "M " is used, or the whole name if it
        // has none.
        text = m < 0 ? name : name.mid(m + 2);
      }
    } else if (c >= names) {
      text = numbered();
    } else if (g.Mode() == PlotMode::Trend) {
      const QString& name = g.CurveNames[static_cast<size_t>(c)].Text;
      const qsizetype colon = name.indexOf(':');
      // A trend title drops the name's text up to and including the colon and the character after
      // it.
      text = colon < 0 ? name : name.mid(colon + 2);
    } else {
      text = g.CurveNames[static_cast<size_t>(c)].Text;
    }
  } else if (c >= 0) {
    colour = Out(colour);
    text = c < names ? g.CurveNames[static_cast<size_t>(c)].Text : numbered();
  }
  // title_ and ShownTitle are set even when empty, because BoxLegend and Inset read title_ to
  // decide whether to step below a title.
  title_ = text;
  g.ShownTitle = text;
  if (text.isEmpty()) return;
  const int size = FontSize();
  SetFontSize(size + 2);
  const QColor axisText = textColour_;
  textColour_ = colour;
  // With a title band the text goes above the frame with clipping turned off, and it is cut to the
  // frame's width, never a negative room. Otherwise it sits just inside the frame's top-left
  // corner.
  if (titleBand_ > 0) {
    // Above the frame, clear of the curves, cut short with an ellipsis at the frame's end.
    p.save();
    p.setClipping(false);
    const int room = std::max(0, Trunc(g.AreaRight - g.AreaLeft));
    TextOut(Trunc(g.AreaLeft), Trunc(g.AreaTop - ch0_ / 2 - titleBand_),
            p.fontMetrics().elidedText(text, Qt::ElideRight, room));
    p.restore();
  } else {
    TextOut(Trunc(cw0_ + g.AreaLeft + 2), Trunc(g.AreaTop + 2), text);
  }
  textColour_ = axisText;
  SetFontSize(size);
}

// ---------------------------------------------------------------------------------------
// Legends

void PlotRenderer::Legend() {
  // A colour legend takes the place of every other legend whenever legends are shown.
  if (g.ShowLegend && !g.ColourLegend.empty()) {
    ColourLegendBox();
    return;
  }
  if (!g.ShowLegend || g.LegendItems.empty()) return;
  if (g.Mode() != PlotMode::Trend) {
    BoxLegend();
    return;
  }
  // A trend legend is a row of turned labels: below the reserve at the top, or just above the
  // bottom.
  const double y0 = g.LegendTop ? trendReserve_ + g.AreaTop - cw0_ : g.AreaBottom - cw0_;
  int first = -1;
  int previous = -1;
  for (int c = 0; c < d.CurveCount; ++c) {
    if (IsNotShown(d.Flags(c))) continue;
    if (g.CurrCurve >= 0 && !d.SameTrendSeries(c, g.CurrCurve)) continue;
    // Consecutive shown curves sharing the first curve's site-1 x value and analyte slot form one
    // group, labelled once. Curves skipped above do not split a group.
    if (first >= 0 && (d.XValue(c, 0) != d.XValue(first, 0) ||
                       d.Int(c, kSlotAnalyte) != d.Int(first, kSlotAnalyte))) {
      TrendLegend(first, colour_, previous + 1, y0);
      first = -1;
    }
    if (first < 0) first = c;
    previous = c;
  }
  if (first >= 0) TrendLegend(first, colour_, previous + 1, y0);
}

void PlotRenderer::TrendLegend(int first, bool colour, int end, double y0) {
  const int last = end - 1;
  // The label is centred between the pixel x of the group's first and last injections.
  const double k1 = (d.Int(first, kSlotInjection) - g.XMin) * g.XScale + g.AreaLeft + 0.5;
  const double k2 = (d.Int(last, kSlotInjection) - g.XMin) * g.XScale + g.AreaLeft + 0.5;
  const QPen saved = p.pen();
  p.setPen(colour ? Curve(first) : QColor(Qt::black));
  PlotGraph::AngledTextOut(p, Trunc((k1 + k2) / 2.0), Trunc(y0), 90, g.AnalytePart(first));
  p.setPen(saved);
}

int PlotRenderer::FitLegendFont(const std::vector<LegendItem>& items) {
  // On screen the legend starts two sizes below the current size. It then shrinks one size at a
  // time until all entries fit in two thirds of h_, stopping at 4. The caller restores the size.
  if (!printer_) SetFontSize(FontSize() - 2);
  const int entries = static_cast<int>(items.size());
  while (2 * h_ / 3 < TextHeight() * entries && FontSize() >= 5) SetFontSize(FontSize() - 1);
  int widest = 0;
  for (const LegendItem& item : items) widest = std::max(widest, TextWidth(item.Text));
  return widest;
}

void PlotRenderer::BoxLegend() {
  const int saved = FontSize();
  const int widest = FitLegendFont(g.LegendItems);
  const int entries = static_cast<int>(g.LegendItems.size());
  const int cw = TextWidth("0");
  const int ch = TextHeight();
  // The box is one character width each side of the widest text, plus two more for the symbol in
  // an affinity box.
  int b = 2 * cw + widest;
  const bool affinity = g.Mode() == PlotMode::Affinity;
  if (g.LegendBox && affinity) b += 2 * cw;
  bool legendLeft = g.LegendLeft;
  bool legendTop = g.LegendTop;
  if (printer_) PrintedLegendCorner(b, entries * ch + 2 * cw, legendLeft, legendTop);
  int y0 = legendTop ? Trunc(cw + g.AreaTop) : Trunc(g.AreaBottom - entries * ch - 3 * cw);
  // A top-left legend steps down a line and a half to clear a title drawn inside the frame.
  if (legendLeft && legendTop && g.ShowTitle && !title_.isEmpty() && titleBand_ == 0)
    y0 += (3 * ch) / 2;
  if (g.LegendBox) {
    const int x0 = legendLeft ? Trunc(cw + g.AreaLeft) : Trunc(g.AreaRight - cw - b);
    const int height = entries * ch + 2 * cw;
    p.setPen(Qt::NoPen);
    p.setBrush(RgbColour(kShadowGrey));
    // The grey shadow is drawn 2 pixels down and right first, and the white box is drawn over it.
    p.drawRect(x0 + 2, y0 + 2, b, height);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(x0, y0, b, height);
  }
  p.setBrush(Qt::NoBrush);
  const QColor axisText = textColour_;
  for (const LegendItem& item : g.LegendItems) {
    const QColor colour = colour_ ? QColor::fromRgb(item.Entry.Colour) : QColor(Qt::black);
    textColour_ = colour;
    const int textTop = y0 + cw;
    if (affinity) {
      p.setPen(QPen(colour, 1));
      const int sx = legendLeft ? Trunc(5 * cw / 2 + g.AreaLeft) : Trunc(g.AreaRight - 3 * cw);
      // Symbols reach a quarter line height from their centre, beside the middle of the text line.
      PlotGraph::DrawSymbol(p, QPoint(sx, textTop + ch / 2), item.Entry.Symbol, ch / 4);
      p.setBrush(Qt::NoBrush);
    }
    int tx = 0;
    if (legendLeft)
      tx = affinity ? Trunc(4 * cw + g.AreaLeft) : Trunc(2 * cw + g.AreaLeft);
    else
      tx = Trunc(g.AreaRight - b);
    TextOut(tx, textTop, item.Text);
    y0 += ch;
  }
  textColour_ = axisText;
  SetFontSize(saved);
}

// On paper a sensorgram legend moves from the chosen corner to the one where it hides the
// fewest points of the curves, when the chosen one hides some. width and height are the
// legend box's.
void PlotRenderer::PrintedLegendCorner(int width, int height, bool& left, bool& top) {
  // Only sensorgram legends are moved.
  if (g.Mode() != PlotMode::Sensorgram) return;
  const int cw = TextWidth("0");
  const int l = cw + g.AreaLeft, r = g.AreaRight - cw;
  const int t = cw + g.AreaTop, b = g.AreaBottom - cw;
  // The chosen corner first: it wins among corners that hide as few points.
  const std::array<std::pair<bool, bool>, 4> corners = {
      {{left, top}, {!left, top}, {left, !top}, {!left, !top}}};
  std::array<PixelBox, 4> boxes;
  for (size_t k = 0; k < corners.size(); ++k) {
    const int x = corners[k].first ? l : r - width;
    const int y = corners[k].second ? t : b - height;
    // Each box is one pixel wider and taller than the legend.
    boxes[k] = {x, y, x + width + 1, y + height + 1};
  }
  std::vector<PixelPoint> points;
  for (int c = 0; c < d.CurveCount; ++c) {
    const int32_t f = d.Flags(c);
    if (!Shown(c) || IsNotShown(f) || ColourIndex(f) == 0) continue;
    // Every pixel of every shown, coloured curve is gathered. scratch_ is reused for each curve.
    CurvePixels(c, scratch_);
    points.insert(points.end(), scratch_.pixels.begin(), scratch_.pixels.end());
  }
  const std::array<bool, 4> blocked{};
  // No corner is ruled out, and a negative result falls back to the chosen corner.
  const int chosen = std::max(0, LeastCoveredBox(boxes, blocked, points));
  left = corners[static_cast<size_t>(chosen)].first;
  top = corners[static_cast<size_t>(chosen)].second;
}

// ---------------------------------------------------------------------------------------
// Inset

void PlotRenderer::Inset() {
  if (g.InsetFlags == 0 && g.InsetLines.isEmpty()) return;
  const int saved = FontSize();
  int w = 0, h = 0;
  // The table is measured first; each line then widens w if needed and adds a text height to h.
  auto measure = [&] {
    g.InsetTable.Measure(p, w, h);
    for (const QString& line : g.InsetLines) {
      w = std::max(w, TextWidth(line));
      h += TextHeight();
    }
  };
  measure();
  // The font shrinks until the inset fits in two thirds of the frame both ways, stopping at size
  // 4.
  while ((w > (g.AreaRight - g.AreaLeft) * 2 / 3 || h > (g.AreaBottom - g.AreaTop) * 2 / 3) &&
         FontSize() >= 5) {
    SetFontSize(FontSize() - 1);
    measure();
  }
  // An inset of no width draws nothing, but the font size is still restored.
  if (w >= 1) {
    const int cw = TextWidth("0");
    const int ch = TextHeight();
    const int x = g.InsetLeft ? Trunc(cw + g.AreaLeft) : Trunc(g.AreaRight - w - cw);
    int y = g.InsetTop ? Trunc(cw + g.AreaTop) : Trunc(g.AreaBottom - h - cw);
    // At top left the inset steps down a line and a half whenever a title is shown, even one drawn
    // above the frame.
    if (g.InsetLeft && g.InsetTop && g.ShowTitle && !title_.isEmpty()) y += (3 * ch) / 2;
    if (g.InsetBox) {
      // With lines present the box gets one spare pixel on each side.
      const QRect box = g.InsetLines.isEmpty()
                            ? QRect(QPoint(x, y), QPoint(x + w, y + h))
                            : QRect(QPoint(x - 1, y - 1), QPoint(x + w + 1, y + h + 1));
      p.setPen(Qt::NoPen);
      p.setBrush(RgbColour(kShadowGrey));
      p.drawRect(box.translated(2, 2));
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      p.drawRect(box);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1));
    int ty = y;
    for (const QString& line : g.InsetLines) {
      TextOut(x, ty, line);
      ty += ch;
    }
    // The table is drawn below the last line.
    g.InsetTable.Draw(p, x, ty, w, h);
  }
  SetFontSize(saved);
}

}  // namespace delvorin
