/*
 * Paints the toolbar pictures with QPainter onto 32 x 32 transparent pixmaps, in fixed pixel
 * coordinates. ToolIcon draws the same picture three times, once per Ink palette, for the normal,
 * active and disabled icon modes, so only the colours differ between them. DrawPicture covers the
 * general buttons and passes the rest to DrawResultPicture; a picture that neither switch names
 * comes out blank. Arrows, axes, disks and small sensorgram curves are shared helpers.
 */
#include "ui/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace delvorin {

namespace {

// Every coordinate below assumes this side; the pictures are not scaled to it.
constexpr int kSize = 32;

// The colour roles a palette fills: outlines, the light fill of folders and sheets, the main
// accent, and marks such as remove bars and dashed model curves.
struct Ink {
  QColor line;
  QColor fill;
  QColor accent;
  QColor warn;  // the red of "remove" marks
};

void DrawArrow(QPainter& p, const Ink& ink, bool right) {
  QPainterPath path;
  // s mirrors every x about cx = 16. For Undo, the shaft starts at (25, 22) and the head reaches x
  // 4, pointing left. For Redo (s = -1), the shaft starts at (7, 22) and the arrow points right.
  const double s = right ? -1 : 1;
  const double cx = 16;
  path.moveTo(cx + s * 9, 22);
  path.cubicTo(cx + s * 9, 10, cx - s * 4, 8, cx - s * 8, 14);
  p.setPen(QPen(ink.accent, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  QPolygonF head;
  head << QPointF(cx - s * 12, 9) << QPointF(cx - s * 4, 17) << QPointF(cx - s * 13, 19);
  // The shaft is stroked without a brush and the head is filled without a pen, so the head has no
  // outline.
  p.setPen(Qt::NoPen);
  p.setBrush(ink.accent);
  p.drawPolygon(head);
}

// A small association curve: rising from the baseline, falling back after the injection.
QPainterPath Sensorgram(double left, double bottom, double width, double height) {
  // The curve keeps to the baseline for the first fifth of the width, rises to full height by 0.6
  // of it, then falls to a quarter of the height at the right end. Sensorgram(6, 26, 22, 20) stays
  // flat to x 10.4, peaks at y 6 near x 19.2 and ends at (28, 21).
  QPainterPath curve;
  curve.moveTo(left, bottom);
  curve.lineTo(left + width * 0.2, bottom);
  curve.cubicTo(left + width * 0.25, bottom - height, left + width * 0.5, bottom - height,
                left + width * 0.6, bottom - height);
  curve.cubicTo(left + width * 0.7, bottom - height * 0.5, left + width * 0.85,
                bottom - height * 0.3, left + width, bottom - height * 0.25);
  return curve;
}

// Axes in the lower left of a picture.
void DrawAxes(QPainter& p, const Ink& ink) {
  // The curves drawn over the axes start at (6, 26), just inside the corner at (5, 27).
  p.setPen(QPen(ink.line, 1.4));
  p.drawLine(QPointF(5, 4), QPointF(5, 27));
  p.drawLine(QPointF(5, 27), QPointF(29, 27));
}

// A disk of side size at (at, at), its label at the top: what the save buttons save onto.
void DrawDisk(QPainter& p, const Ink& ink, double at, double size) {
  // The outline uses whatever pen is set. The white label is inset 3 px at each side and is 5 px
  // deep, so at 12 with size 16 it spans x 15 to 25 and y 12 to 17.
  p.setBrush(ink.accent);
  p.drawRoundedRect(QRectF(at, at, size, size), 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(at + 3, at, size - 6, 5));
}

// The pictures of the Result page's switches.
void DrawResultPicture(QPainter& p, ToolPicture picture, const Ink& ink) {
  switch (picture) {
    case ToolPicture::SaveData: {  // a data table going onto a disk
      // The disk goes first so the table square, x and y 3 to 17, overlaps its top-left corner.
      // The lines at 3 + i × 14 / 3 (about 7.7 and 12.3) cut the square into 3 × 3 cells.
      DrawDisk(p, ink, 12, 16);
      p.setBrush(ink.fill);
      p.drawRect(QRectF(3, 3, 14, 14));
      p.setPen(QPen(ink.line, 1.0));
      for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(3, 3 + i * 14.0 / 3), QPointF(17, 3 + i * 14.0 / 3));
        p.drawLine(QPointF(3 + i * 14.0 / 3, 3), QPointF(3 + i * 14.0 / 3, 17));
      }
      break;
    }
    case ToolPicture::SaveResults: {
      DrawDisk(p, ink, 14, 15);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2, 3, 20, 18));
      p.setBrush(ink.accent);
      p.drawRect(QRectF(2, 3, 20, 4.5));
      p.setPen(QPen(ink.line, 1.0));
      // Rows are spaced every 4.5 px under the 4.5 px header, with one column line at x 9.
      for (int i = 1; i < 4; ++i) p.drawLine(QPointF(2, 3 + i * 4.5), QPointF(22, 3 + i * 4.5));
      p.drawLine(QPointF(9, 3), QPointF(9, 21));
      break;
    }
    case ToolPicture::SaveAsm: {  // a structured document, in braces, going onto a disk
      DrawDisk(p, ink, 12, 16);
      p.setBrush(ink.fill);
      p.drawRect(QRectF(3, 3, 14, 14));
      p.setPen(QPen(ink.line, 1.4));
      p.setBrush(Qt::NoBrush);
      const QPointF left[] = {{8, 5}, {6.5, 6}, {6.5, 9}, {5, 10}, {6.5, 11}, {6.5, 14}, {8, 15}};
      const QPointF right[] = {{12, 5},    {13.5, 6},  {13.5, 9}, {15, 10},
                               {13.5, 11}, {13.5, 14}, {12, 15}};
      p.drawPolyline(left, 7);
      p.drawPolyline(right, 7);
      break;
    }
    case ToolPicture::ShowLigand:
    case ToolPicture::ShowAnalyte: {  // four small graphs, or one per analyte in colours
      const bool ligand = picture == ToolPicture::ShowLigand;
      const QColor colours[4] = {ink.accent, ink.warn, QColor(40, 150, 60), QColor(200, 130, 0)};
      for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so box 3 sits at (17, 17).
        const double x = 3 + (i % 2) * 14.0;
        const double y = 3 + (i / 2) * 14.0;
        p.setPen(QPen(ink.line, 1.0));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x, y, 12, 12));
        // Ligand curves share the accent colour and get the numbers 1 to 4; analyte curves each
        // take one of the four colours.
        p.setPen(QPen(ligand ? ink.accent : colours[i], 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Sensorgram(x + 1, y + 10, 10, 7));
      }
      if (ligand) {
        QFont f = p.font();
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ink.line);
        for (int i = 0; i < 4; ++i)
          p.drawText(QRectF(3 + (i % 2) * 14.0, 3 + (i / 2) * 14.0, 12, 6), Qt::AlignRight,
                     QString::number(i + 1));
      }
      break;
    }
    case ToolPicture::ShowTime:
    case ToolPicture::ShowModel: {  // sensorgrams; with the model drawn over them as a line
      DrawAxes(p, ink);
      p.setBrush(Qt::NoBrush);
      const bool model = picture == ToolPicture::ShowModel;
      for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(model ? ink.line : ink.accent, model ? 1.0 : 1.8));
        // The curve heights are 6, 13 and 20. In the model picture these are thin outline-coloured
        // curves, with a dashed warn-coloured one over the tallest.
        p.drawPath(Sensorgram(6, 26, 22, 6.0 + i * 7));
      }
      if (model) {
        p.setPen(QPen(ink.warn, 1.8, Qt::DashLine));
        p.drawPath(Sensorgram(6, 26, 22, 20));
      }
      break;
    }
    case ToolPicture::ShowConc: {  // a binding isotherm through points
      DrawAxes(p, ink);
      p.setPen(QPen(ink.accent, 1.6));
      p.setBrush(Qt::NoBrush);
      QPainterPath isotherm;
      isotherm.moveTo(6, 26);
      isotherm.cubicTo(10, 10, 16, 8, 29, 7);
      p.drawPath(isotherm);
      p.setPen(Qt::NoPen);
      p.setBrush(ink.warn);
      // The points are drawn after the curve so they sit on top of it.
      for (const QPointF& at : {QPointF(8, 20), QPointF(12, 13), QPointF(18, 9.5), QPointF(26, 8)})
        p.drawEllipse(at, 2.0, 2.0);
      break;
    }
    case ToolPicture::ShowResidual: {  // residuals scattered about a zero line
      DrawAxes(p, ink);
      p.setPen(QPen(ink.line, 1.0, Qt::DashLine));
      p.drawLine(QPointF(5, 16), QPointF(29, 16));
      p.setPen(QPen(ink.accent, 1.6));
      QPolygonF noise;
      const double r[] = {0, -4, 3, -2, 5, -3, 1, 4, -5, 2, -1};
      // Eleven offsets from the zero line at y 16, spaced 2.2 px apart from x 6 to 28.
      for (int i = 0; i < 11; ++i) noise << QPointF(6 + i * 2.2, 16 + r[i]);
      p.drawPolyline(noise);
      break;
    }
    case ToolPicture::ShowTrend: {  // responses by injection number, one bar each
      DrawAxes(p, ink);
      p.setPen(Qt::NoPen);
      const double h[] = {14, 15, 13, 15, 14, 12, 14};
      for (int i = 0; i < 7; ++i) {
        // Every third dot (i = 0, 3, 6) takes the warn colour. Heights of 12 to 15 put the dots
        // between y 11 and 14, around the line at y 12.
        p.setBrush(i % 3 == 0 ? ink.warn : ink.accent);
        p.drawEllipse(QPointF(8 + i * 3.2, 26 - h[i]), 1.8, 1.8);
      }
      p.setPen(QPen(ink.line, 1.0));
      p.drawLine(QPointF(7, 12), QPointF(28, 12));
      break;
    }
    default:
      break;
  }
}

void DrawPicture(QPainter& p, ToolPicture picture, const Ink& ink) {
  p.setRenderHint(QPainter::Antialiasing);
  // The pen set here, outline colour at 1.6 px, is what every case uses until it sets its own,
  // including those in DrawResultPicture such as the outline of the SaveData disk.
  QPen pen(ink.line, 1.6);
  p.setPen(pen);
  switch (picture) {
    case ToolPicture::Load: {  // an opening folder
      p.setBrush(ink.fill);
      QPolygonF back;
      back << QPointF(4, 8) << QPointF(12, 8) << QPointF(14, 11) << QPointF(27, 11)
           << QPointF(27, 25) << QPointF(4, 25);
      p.drawPolygon(back);
      p.setBrush(ink.accent);
      QPolygonF front;
      front << QPointF(4, 25) << QPointF(8, 15) << QPointF(30, 15) << QPointF(27, 25);
      // The front flap is drawn after the back so it covers the back's lower part.
      p.drawPolygon(front);
      break;
    }
    case ToolPicture::SaveMethod: {  // a disk
      p.setBrush(ink.accent);
      p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(9, 5, 14, 8));
      p.drawRect(QRectF(9, 18, 14, 9));
      break;
    }
    case ToolPicture::Print: {
      p.setBrush(Qt::white);
      p.drawRect(QRectF(9, 4, 14, 9));
      p.setBrush(ink.fill);
      p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(9, 19, 14, 9));
      p.setPen(QPen(ink.accent, 1.2));
      p.drawLine(QPointF(11, 23), QPointF(21, 23));
      p.drawLine(QPointF(11, 26), QPointF(19, 26));
      break;
    }
    case ToolPicture::Help: {
      p.setBrush(ink.accent);
      p.drawEllipse(QRectF(5, 5, 22, 22));
      QFont f = p.font();
      f.setPixelSize(17);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(5, 5, 22, 22), Qt::AlignCenter, "?");
      break;
    }
    case ToolPicture::Web: {  // a globe
      p.setBrush(ink.fill);
      p.drawEllipse(QRectF(5, 5, 22, 22));
      p.setBrush(Qt::NoBrush);
      // A narrower ellipse and three horizontal lines over the filled circle give the globe its
      // meridian and parallels.
      p.drawEllipse(QRectF(11, 5, 10, 22));
      p.drawLine(QPointF(5, 16), QPointF(27, 16));
      p.drawLine(QPointF(7, 10), QPointF(25, 10));
      p.drawLine(QPointF(7, 22), QPointF(25, 22));
      break;
    }
    case ToolPicture::Undo:
      DrawArrow(p, ink, false);
      break;
    case ToolPicture::Redo:
      DrawArrow(p, ink, true);
      break;
    case ToolPicture::Hide: {  // an injection (a curve) with a bar across it
      p.setPen(QPen(ink.accent, 2.2));
      QPainterPath curve;
      curve.moveTo(4, 24);
      curve.lineTo(10, 24);
      curve.cubicTo(12, 10, 16, 9, 20, 9);
      curve.cubicTo(22, 16, 24, 22, 28, 23);
      p.drawPath(curve);
      p.setPen(QPen(ink.warn, 2.6, Qt::SolidLine, Qt::RoundCap));
      // The bar is drawn last so it crosses over the curve.
      p.drawLine(QPointF(6, 6), QPointF(26, 27));
      break;
    }
    case ToolPicture::AllPoint: {  // every sample as a dot
      p.setPen(Qt::NoPen);
      p.setBrush(ink.accent);
      for (int i = 0; i < 8; ++i) {
        const double x = 5 + i * 3.0;
        // The points follow 24 − 14(1 − e^(−i/2.5)): y is 24 at i = 0 and about 10.9 at i = 7, a
        // rising curve in eight samples.
        const double y = 24 - 14 * (1 - std::exp(-i / 2.5));
        p.drawEllipse(QPointF(x, y), 1.7, 1.7);
      }
      break;
    }
    case ToolPicture::Despike: {  // a spike being cut off
      p.setPen(QPen(ink.accent, 2.0));
      QPolygonF line;
      line << QPointF(3, 22) << QPointF(13, 20) << QPointF(15, 5) << QPointF(17, 20)
           << QPointF(29, 18);
      p.drawPolyline(line);
      p.setPen(QPen(ink.warn, 1.6, Qt::DashLine));
      // The dashed cut at y 14 crosses the spike below its peak at (15, 5).
      p.drawLine(QPointF(9, 14), QPointF(21, 14));
      break;
    }
    default:
      DrawResultPicture(p, picture, ink);
      break;
  }
}

QPixmap Picture(ToolPicture picture, const Ink& ink) {
  QPixmap pix(kSize, kSize);
  // The transparent fill lets only the painted strokes show on the button.
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  DrawPicture(p, picture, ink);
  return pix;
}

}  // namespace

QIcon ToolIcon(ToolPicture picture) {
  // The hot palette darkens the outline and brightens the accent. The disabled palette is greys
  // only, so every picture greys out the same way.
  const Ink normal{QColor(40, 40, 40), QColor(255, 214, 120), QColor(40, 100, 190),
                   QColor(200, 30, 30)};
  const Ink hot{QColor(0, 0, 0), QColor(255, 200, 80), QColor(20, 120, 230), QColor(230, 30, 30)};
  const Ink disabled{QColor(160, 160, 160), QColor(225, 225, 225), QColor(175, 175, 175),
                     QColor(190, 190, 190)};
  QIcon icon;
  icon.addPixmap(Picture(picture, normal), QIcon::Normal);
  icon.addPixmap(Picture(picture, hot), QIcon::Active);
  icon.addPixmap(Picture(picture, disabled), QIcon::Disabled);
  return icon;
}

}  // namespace delvorin
