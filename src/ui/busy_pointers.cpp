/*
 * Builds the busy mouse pointers for stages 2 to 12. Each is a 32 by 32 hourglass with a blue
 * badge holding that stage's letters. BusyPointer draws each pointer once, on its first request,
 * and hands back the cached cursor afterwards.
 */
#include "ui/busy_pointers.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <array>

namespace delvorin {

namespace {

// Letters of the stages 2..12 in the order of their pages.
constexpr std::array<const char*, 11> kStageLetters = {"Z", "C",  "A",  "R", "D", "B",
                                                       "S", "Bd", "Af", "K", "Rs"};

// The badge covers the lower right corner of the hourglass.
QPixmap DrawBusyPointer(const char* letters) {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  // The hourglass.
  QPolygonF glass;
  glass << QPointF(3, 2) << QPointF(17, 2) << QPointF(10, 12) << QPointF(17, 22) << QPointF(3, 22)
        << QPointF(10, 12);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(255, 236, 170));
  p.drawPolygon(glass);
  // The stage's badge.
  p.setBrush(QColor(30, 90, 200));
  p.setPen(QPen(Qt::white, 1));
  p.drawEllipse(QRectF(14, 14, 17, 17));
  QFont f = p.font();
  f.setPixelSize(9);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(14, 14, 17, 17), Qt::AlignCenter, letters);
  return pix;
}

}  // namespace

// Stage 5, for example, maps to index 3 and the letter "R"; any stage outside 2..12 gets the
// standard wait cursor.
QCursor BusyPointer(int stage) {
  if (stage < 2 || stage > 12) return QCursor(Qt::WaitCursor);
  static std::array<QCursor, 11> cursors;
  static std::array<bool, 11> made{};
  const auto i = static_cast<size_t>(stage - 2);
  // Drawing is put off until the first request because a QPixmap needs the GUI application to
  // exist.
  if (!made[i]) {
    // The hotspot (10, 12) is the hourglass's waist, where both triangles of the polygon meet.
    cursors[i] = QCursor(DrawBusyPointer(kStageLetters[i]), 10, 12);
    made[i] = true;
  }
  return cursors[i];
}

}  // namespace delvorin
