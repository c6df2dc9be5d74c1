/*
 * Paints an empty graph frame: a white fill, a grey border, a lighter axes box inset from the
 * edges, and the bold title centred at the top. SetTitle repaints.
 */
#include "ui/graph_placeholder.h"

#include <QPainter>

namespace delvorin {

GraphPlaceholder::GraphPlaceholder(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title) {
  setMinimumSize(120, 90);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void GraphPlaceholder::SetTitle(const QString& title) {
  title_ = title;
  update();
}

void GraphPlaceholder::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(170, 170, 170));
  // Shrunk by one pixel, because a one-pixel drawRect covers one pixel more than the rect on the
  // right and bottom.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // The axes box the graph will draw into.
  const QRect box = rect().adjusted(54, 28, -16, -36);
  // Too small a widget gets no box; at 80 pixels wide the box would be 10 pixels wide and is
  // skipped.
  if (box.width() > 20 && box.height() > 20) {
    p.setPen(QColor(215, 215, 215));
    p.drawRect(box);
  }
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(60, 60, 60));
  p.drawText(rect().adjusted(0, 6, 0, 0), Qt::AlignHCenter | Qt::AlignTop, title_);
}

}  // namespace delvorin
