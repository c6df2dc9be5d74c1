/*
 * Paints the solvent standard chart onto any QPainter. It also records on the standards each
 * marker's pixel position and the y of the sample-marker row, so mouse handling can hit-test the
 * last drawing; entries left undrawn keep -1. DrawStandardChart first builds the x range from the
 * reference list (list 0) and the shown sample references, and the y range from flow-cell lists
 * 1..4. It then widens both ranges, picks tick steps, measures the y labels to place the frame,
 * and draws the axes, the sample triangles and then each flow cell's legend entry, calibration
 * polyline and paired markers.
 */
#include "ui/pages/standard_chart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/analysis.h"
#include "core/stages/solvent.h"

namespace delvorin {

namespace {

// Sentinel for an empty Range: min starts at +kNoValue and max at -kNoValue, so the first Add sets
// both, and a max still at -kNoValue means no value was added.
constexpr double kNoValue = 1e10;
constexpr std::array<QRgb, 4> kFlowCellColours = {0xFF0000, 0x008000, 0x0000FF, 0xFF00FF};
constexpr QRgb kHighlightGrey = 0xC0C0C0;
// Caps each tick loop, so a step that is tiny against the range cannot run without end.
constexpr int kMaxTicks = 1000;

// A pixel coordinate, truncated toward zero as the chart's mapping rounds, kept inside the
// range the painter takes.
int Pixel(double v) {
  return static_cast<int>(std::clamp(v, -1e6, 1e6));
}

struct Range {
  double min = kNoValue;
  double max = -kNoValue;
  // min/max accumulate, so adding values in any order gives the same range.
  void Add(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
  }
  void Widen() {
    // Adds 5% of the span on each side, for example 2..12 becomes 1.5..12.5.
    const double margin = 0.05 * (max - min);
    min -= margin;
    max += margin;
  }
};

// A curve index outside the raw stage's curves, including -1, counts as not highlighted.
bool Highlighted(const Analysis& a, int curve) {
  const StageBuffer& raw = a.Store.Raw();
  return curve >= 0 && curve < raw.CurveCount &&
         (raw.CurveFlags[static_cast<size_t>(curve)] & CurveHighlighted) != 0;
}

// A standard is excluded either by the rejected mark itself or by the exclusion flag on the raw
// curve it marks.
bool Excluded(const Analysis& a, const Standard& s) {
  if (s.CurveMark == kStandardRejected) return true;
  const StageBuffer& raw = a.Store.Raw();
  return s.CurveMark >= 0 && s.CurveMark < raw.CurveCount &&
         (raw.CurveFlags[static_cast<size_t>(s.CurveMark)] & StandardExcluded) != 0;
}

QString TickLabel(double v) {
  return QString::number(v, 'g', 5);
}

// Where the data go on the page.
struct ChartArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  Range x;
  Range y;
  double sx = 0.0;
  double sy = 0.0;
  // sy is negative (top minus bottom over the span), so Y maps larger values upward from the
  // bottom edge; the +0.5 makes the truncation in Pixel round for positive pixels.
  int X(double v) const { return Pixel((v - x.min) * sx + left + 0.5); }
  int Y(double v) const { return Pixel((v - y.min) * sy + bottom + 0.5); }
};

void DrawText(QPainter& p, int x, int y, const QString& text) {
  // drawText takes a baseline; adding the ascent makes y the top of the text.
  p.drawText(x, y + QFontMetrics(p.font(), p.device()).ascent(), text);
}

void DrawAxes(QPainter& p, const ChartArea& c, double xStep, double yStep, int cw, int ch) {
  const QFontMetrics fm(p.font(), p.device());
  // First multiple of the step at or above the minimum, for example min -0.3 with step 0.2 gives
  // ceil(-1.5) = -1, that is -0.2.
  const double firstY = std::ceil(c.y.min / yStep);
  for (int i = 0; i < kMaxTicks && (firstY + i) * yStep <= c.y.max; ++i) {
    double v = (firstY + i) * yStep;
    // Snaps a tick that should be zero to exactly 0, so its label reads "0" instead of a tiny
    // rounding residue.
    if (std::abs(v) < 0.1 * yStep) v = 0.0;
    const int y = c.Y(v);
    p.drawLine(c.left, y, c.left - cw / 3, y);
    const QString label = TickLabel(v);
    DrawText(p, c.left - cw - fm.horizontalAdvance(label), y - ch / 2, label);
  }
  const double firstX = std::ceil(c.x.min / xStep);
  int previousRight = -1000000;
  for (int i = 0; i < kMaxTicks && (firstX + i) * xStep <= c.x.max; ++i) {
    double v = (firstX + i) * xStep;
    if (std::abs(v) < 0.1 * xStep) v = 0.0;
    const int x = c.X(v);
    p.drawLine(x, c.bottom, x, c.bottom + cw / 3);
    const QString label = TickLabel(v);
    const int width = fm.horizontalAdvance(label);
    const int labelLeft = x - width / 2;
    // previousRight starts far to the left, so the first x label is always drawn; later labels
    // closer than one character width are skipped, while their tick marks are still drawn.
    if (labelLeft <= previousRight + cw) continue;  // would overlap the previous label
    DrawText(p, labelLeft, c.bottom + ch / 2, label);
    previousRight = labelLeft + width;
  }
  p.drawRect(c.left, c.top, c.right - c.left, c.bottom - c.top);
}

void DrawSampleMarkers(QPainter& p, Analysis& a, const ChartArea& c, int r, bool print) {
  SolventStandards& st = a.Standards;
  // The triangles sit just above the bottom axis; y0 and each shown reference's x are stored for
  // hit-testing, and hidden references keep Pixel -1.
  const int y0 = c.bottom - 2 * r;
  st.SampleMarkerY = y0;
  p.setPen(QPen(Qt::black, 1));
  for (SampleReference& ref : st.SampleRefs) {
    ref.Pixel = -1;
    if (!ref.Shown) continue;
    const int x = c.X(ref.Value);
    ref.Pixel = x;
    // The highlight grey is only used on screen; printed triangles stay white.
    const bool grey = !print && Highlighted(a, ref.Curve);
    p.setBrush(grey ? QColor::fromRgb(kHighlightGrey) : QColor(Qt::white));
    const QPoint corners[] = {{x - r, y0}, {x, y0 - 2 * r}, {x + r, y0}};
    p.drawPolygon(corners, 3);
  }
  p.setBrush(Qt::NoBrush);
}

void DrawFlowCells(QPainter& p, Analysis& a, const ChartArea& c, int r, int cw, int ch, bool colour,
                   bool print) {
  SolventStandards& st = a.Standards;
  std::vector<Standard>& references = st.Lists[0];
  // Item index 0 shows every flow cell; any other index shows only that cell.
  const int chosen = a.FcListBox.ItemIndex;
  int drawn = 0;
  for (int k = 1; k <= 4; ++k) {
    std::vector<Standard>& list = st.Lists[static_cast<size_t>(k)];
    if (list.empty() || (chosen != 0 && chosen != k)) continue;
    const QColor ink =
        colour ? QColor::fromRgb(kFlowCellColours[static_cast<size_t>(k - 1)]) : QColor(Qt::black);
    p.setPen(QPen(ink, 1));
    // j counts only the cells actually drawn, so legend rows stack without gaps; with cells 1 and
    // 3 shown, they get rows 0 and 1.
    const int j = drawn++;
    DrawText(p, c.left + cw, c.bottom - r - (4 - j) * ch, QString("Fc%1").arg(k));
    DrawStandardMarker(p, k - 1, r, c.left + 5 * cw, Pixel(c.bottom - (3.5 - j) * ch - r));
    // The calibration is sampled at 21 evenly spaced x values across the widened range and joined
    // as a polyline.
    if (st.Calibration[static_cast<size_t>(k)]) {
      p.setPen(QPen(ink, print ? 3 : 1));
      QPolygon line;
      for (int i = 0; i <= 20; ++i) {
        const double x = c.x.min + i * 0.05 * (c.x.max - c.x.min);
        line << QPoint(c.X(x), c.Y(EvaluateCalibration(a, k, x)));
      }
      p.drawPolyline(line);
      p.setPen(QPen(ink, 1));
    }
    // Standards pair with references by index, and the shorter of the two lists bounds the pairs.
    for (size_t i = 0; i < list.size() && i < references.size(); ++i) {
      const int x = c.X(references[i].Value);
      const int y = c.Y(list[i].Value);
      references[i].Pixel = x;
      list[i].Pixel = y;
      // Kind picks the shape: 4 (plus) for an excluded standard, otherwise the cell's own shape
      // k-1; a highlighted standard adds 5 for the filled form, in print as well.
      int kind = Excluded(a, list[i]) ? 4 : k - 1;
      if (Highlighted(a, list[i].CurveMark)) kind += 5;
      DrawStandardMarker(p, kind, r, x, y);
    }
  }
}

}  // namespace

// For example, span 37 with low 2.5 and high 6 gives l≈1.568, i=1, m=3.7, unit=10, so the step is
// 5. Because trunc rounds toward zero, a span below 1 gives m below 1 and so always 0.2*unit; for
// example 0.037 gives 0.02. A span that is zero, negative, NaN or infinite gives 1.
double StandardChartStep(double span, double low, double high) {
  if (!(span > 0) || !std::isfinite(span)) return 1.0;
  const double l = std::log10(span);
  const double i = std::trunc(l);
  const double m = std::pow(10.0, l - i);
  const double unit = std::pow(10.0, i);
  if (m <= low) return 0.2 * unit;
  if (m <= high) return 0.5 * unit;
  return unit;
}

void DrawStandardMarker(QPainter& p, int kind, int r, int x, int y) {
  // Pen and brush are saved and restored, so a marker never changes the caller's painter; outlines
  // are always 1 pixel wide in the pen's colour.
  const QBrush saved = p.brush();
  const QPen pen = p.pen();
  p.setPen(QPen(pen.color(), 1));
  if (kind >= 5) p.setBrush(pen.color());
  // Kinds 4 and 9 and any other value reach the plus, which the fill does not affect.
  switch (kind % 5) {
    case 0:
      p.drawEllipse(x - r, y - r, 2 * r, 2 * r);
      break;
    case 1: {
      const QPoint diamond[] = {{x - r, y}, {x, y + r}, {x + r, y}, {x, y - r}};
      p.drawPolygon(diamond, 4);
      break;
    }
    case 2: {
      const QPoint triangle[] = {{x - r + 1, y - r + 1}, {x, y + r - 1}, {x + r - 1, y - r + 1}};
      p.drawPolygon(triangle, 3);
      break;
    }
    case 3:
      p.drawRect(x - r + 1, y - r + 1, 2 * r - 2, 2 * r - 2);
      break;
    default:
      p.drawLine(x, y - r, x, y + r);
      p.drawLine(x - r, y, x + r, y);
      break;
  }
  p.setBrush(saved);
  p.setPen(pen);
}

void DrawStandardChart(QPainter& p, Analysis& a, int left, int top, int w, int h, bool colour,
                       bool print) {
  SolventStandards& st = a.Standards;
  // Positions are reset first, so anything this call does not draw reads -1 to the mouse, even
  // when the chart returns early.
  for (auto& list : st.Lists)
    for (Standard& s : list) s.Pixel = -1;
  for (SampleReference& ref : st.SampleRefs) ref.Pixel = -1;
  st.SampleMarkerY = -1;

  ChartArea c;
  for (const Standard& s : st.Lists[0]) c.x.Add(s.Value);
  for (const SampleReference& ref : st.SampleRefs)
    if (ref.Shown) c.x.Add(ref.Value);
  for (size_t k = 1; k < st.Lists.size(); ++k)
    for (const Standard& s : st.Lists[k]) c.y.Add(s.Value);
  // Nothing is drawn with no x values, a single distinct x value, or no y values (an empty y Range
  // has max < min).
  if (c.x.min == c.x.max || c.x.max == -kNoValue || c.x.max < c.x.min || c.y.max < c.y.min) return;
  // A single response level still gets a scale.
  if (c.y.min == c.y.max) {
    c.y.min -= 1.0;
    c.y.max += 1.0;
  }
  c.x.Widen();
  c.y.Widen();
  double xStep = StandardChartStep(c.x.max - c.x.min, 2.5, 6.0);
  // Narrow charts double the x step once below 250 pixels and again below 100, so labels have
  // room.
  if (w < 250) xStep *= 2;
  if (w < 100) xStep *= 2;
  double yStep = StandardChartStep(c.y.max - c.y.min, 2.0, 5.0);
  if (h < 120) yStep *= 2;

  p.save();
  QFont font("Arial");
  // The font scales with the smaller side; for example a 400x300 screen chart gets 300/80+6 = 9
  // points.
  font.setPointSize(print ? std::min(w, h) / 250 + 4 : std::min(w, h) / 80 + 6);
  p.setFont(font);
  QFontMetrics fm(font, p.device());
  int cw = fm.horizontalAdvance(QLatin1Char('0'));
  int ch = fm.height();
  // The y labels are measured before the layout so the left margin fits the widest one.
  int labelWidth = 0;
  const double firstY = std::ceil(c.y.min / yStep);
  for (int i = 0; i < kMaxTicks && (firstY + i) * yStep <= c.y.max; ++i) {
    double v = (firstY + i) * yStep;
    if (std::abs(v) < 0.1 * yStep) v = 0.0;
    labelWidth = std::max(labelWidth, fm.horizontalAdvance(TickLabel(v)));
  }
  c.top = top + ch;
  c.bottom = top + h - 2 * ch;
  c.left = left + 2 * ch + labelWidth;
  c.right = left + w - ch;
  // A chart too small for its margins restores the painter before returning, keeping save/restore
  // balanced.
  if (c.right <= c.left || c.bottom <= c.top) {
    p.restore();
    return;
  }
  c.sx = (c.right - c.left) / (c.x.max - c.x.min);
  c.sy = (c.top - c.bottom) / (c.y.max - c.y.min);

  p.setPen(QPen(Qt::black, print ? 2 : 1, Qt::SolidLine));
  p.setBrush(Qt::NoBrush);
  DrawAxes(p, c, xStep, yStep, cw, ch);
  // The axes are drawn before clipping; markers and calibration lines are cut at the frame.
  p.setClipRect(QRect(c.left, c.top, c.right - c.left, c.bottom - c.top));
  // For print, the font grows after the axes are drawn, so legend text and its spacing are larger
  // than the tick labels.
  if (print) {
    font.setPointSize(font.pointSize() + 2);
    p.setFont(font);
    fm = QFontMetrics(font, p.device());
    cw = fm.horizontalAdvance(QLatin1Char('0'));
    ch = fm.height();
  }
  const int r = print ? 10 : 3;
  DrawSampleMarkers(p, a, c, r, print);
  DrawFlowCells(p, a, c, r, cw, ch, colour, print);
  p.setClipping(false);
  p.restore();
}

}  // namespace delvorin
