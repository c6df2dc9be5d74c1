#include "ui/plot/graph_font.h"

namespace delvorin {

namespace {

// The character height of a point size at 96 pixels per inch, rounded.
int HeightOfSize(int size) {
  return -((size * 96 + 36) / 72);
}

}  // namespace

QFont ToQFont(const GraphFont& f) {
  QFont font(QString::fromStdString(f.Name));
  int size = f.Size;
  // A record that knows only its height (a negative one is the character height in pixels).
  if (size <= 0 && f.Height < 0) size = (-f.Height * 72 + 48) / 96;
  font.setPointSize(size > 0 && size <= 500 ? size : 12);
  font.setFixedPitch(f.Pitch == 1);
  return font;
}

void TakeQFont(const QFont& qfont, GraphFont& f) {
  f.Name = qfont.family().toStdString();
  const int size = qfont.pointSize();
  if (size > 0 && size != f.Size) {
    f.Size = size;
    f.Height = HeightOfSize(size);
  }
}

QColor ToQColor(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xff), static_cast<int>((bgr >> 8) & 0xff),
                static_cast<int>((bgr >> 16) & 0xff));
}

uint32_t FromQColor(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

}  // namespace delvorin
