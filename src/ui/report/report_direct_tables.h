// The analyte and injection tables of the printed report, drawn cell by cell: a caption,
// centred texts, every cell framed on its left and top, the last column on its right and
// a line under the last row. Each returns the y below its output; with draw off it only
// measures.
#pragma once

#include "core/report/report_tables.h"

class QPainter;

namespace delvorin {

// Columns as wide as their widest text + 100 pixels, rows 3/2 of a text line high.
int PrintAnalyteTable(QPainter& painter, const DirectTable& table, int x, int y, bool draw);

// Column 0 as wide as its widest text + 100 pixels, the others sharing the width of the
// widest of their texts + 100; while the columns would not fit availableWidth the font
// shrinks a point at a time (not below kSmallestInjectionPoints), and stays shrunk for
// the drawing when draw is on (the caller restores it).
int PrintInjectionTable(QPainter& painter, const DirectTable& table, int x, int y,
                        int availableWidth, bool draw);

inline constexpr int kSmallestInjectionPoints = 4;

}  // namespace delvorin
