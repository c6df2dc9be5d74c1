// A record's font as the toolkit draws it, and back. The record also carries a charset, a
// pitch and a height that the toolkit does not use; they travel through unchanged unless
// the size changes, when the height follows the size (in pixels at 96 per inch, negative
// as a character height).
#pragma once

#include <QColor>
#include <QFont>

#include "core/plot/graph_properties.h"

namespace delvorin {

QFont ToQFont(const GraphFont& font);
// Name and size from qfont into font; the height follows a changed size.
void TakeQFont(const QFont& qfont, GraphFont& font);

// Colours of records are 0x00BBGGRR words.
QColor ToQColor(uint32_t bgr);
uint32_t FromQColor(const QColor& colour);

}  // namespace delvorin
