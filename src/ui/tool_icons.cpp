#include "ui/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace delvorin {

namespace {

constexpr int kSize = 32;

struct Ink {
  QColor line;
  QColor fill;
  QColor accent;
  QColor warn;  // the red of "remove" marks
};

void DrawArrow(QPainter& p, const Ink& ink, bool right) {
  QPainterPath path;
  const double s = right ? -1 : 1;
  const double cx = 16;
  path.moveTo(cx + s * 9, 22);
  path.cubicTo(cx + s * 9, 10, cx - s * 4, 8, cx - s * 8, 14);
  p.setPen(QPen(ink.accent, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  QPolygonF head;
  head << QPointF(cx - s * 12, 9) << QPointF(cx - s * 4, 17) << QPointF(cx - s * 13, 19);
  p.setPen(Qt::NoPen);
  p.setBrush(ink.accent);
  p.drawPolygon(head);
}

void DrawPicture(QPainter& p, ToolPicture picture, const Ink& ink) {
  p.setRenderHint(QPainter::Antialiasing);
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
      p.drawLine(QPointF(6, 6), QPointF(26, 27));
      break;
    }
    case ToolPicture::AllPoint: {  // every sample as a dot
      p.setPen(Qt::NoPen);
      p.setBrush(ink.accent);
      for (int i = 0; i < 8; ++i) {
        const double x = 5 + i * 3.0;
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
      p.drawLine(QPointF(9, 14), QPointF(21, 14));
      break;
    }
  }
}

QPixmap Picture(ToolPicture picture, const Ink& ink) {
  QPixmap pix(kSize, kSize);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  DrawPicture(p, picture, ink);
  return pix;
}

}  // namespace

QIcon ToolIcon(ToolPicture picture) {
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
