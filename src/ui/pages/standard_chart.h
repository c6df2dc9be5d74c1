// The solvent standard chart: reference response (x) against the sample flow cells'
// response (y) for every standard pair, the calibration curve of each flow cell, and a row of
// triangles for the reference responses of the samples. It draws on any painter (the Dmso
// page's chart, the printed report) and notes in the standards where it drew each of them,
// for the mouse.
#pragma once

class QPainter;

namespace delvorin {

class Analysis;

// Draws into the rectangle (left, top, width, height). colour: flow cells in their colours
// (else black); print: thicker lines, larger markers and fonts for a printer page.
void DrawStandardChart(QPainter& painter, Analysis& analysis, int left, int top, int width,
                       int height, bool colour, bool print);

// The tick step for a span of values: 0.2, 0.5 or 1 times a power of ten, chosen from the
// span's leading digits m (m <= low: 0.2, m <= high: 0.5, else 1).
double StandardChartStep(double span, double low, double high);

// Marker kinds 0..4: circle, diamond, triangle, square, plus; 5..9 the same filled with the
// pen colour.
void DrawStandardMarker(QPainter& painter, int kind, int size, int x, int y);

}  // namespace delvorin
