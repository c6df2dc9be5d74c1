#include "core/plot/line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace delvorin {

namespace {

bool Inside(const RasterTarget& t, int x, int y) {
  return x >= t.clipLeft && x <= t.clipRight && y >= t.clipTop && y <= t.clipBottom;
}

// Clips the segment to the target's rectangle (Liang-Barsky). False when nothing is left.
bool Clip(const RasterTarget& t, double& x0, double& y0, double& x1, double& y1) {
  double lo = 0.0, hi = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - t.clipLeft, t.clipRight - x0, y0 - t.clipTop, t.clipBottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0)
      lo = std::max(lo, r);
    else
      hi = std::min(hi, r);
    if (lo > hi) return false;
  }
  const double sx = x0, sy = y0;
  x0 = sx + lo * dx;
  y0 = sy + lo * dy;
  x1 = sx + hi * dx;
  y1 = sy + hi * dy;
  return true;
}

// Bresenham's line, walking the pixel pointer along the major axis. Both ends lie inside
// the rectangle (the caller clips first).
void Bresenham(const RasterTarget& t, int x0, int y0, int x1, int y1, uint32_t colour) {
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  const ptrdiff_t stepX = x0 < x1 ? 1 : -1;
  const ptrdiff_t stepY = y0 < y1 ? t.stride : -t.stride;
  uint32_t* pixel = t.pixels + static_cast<ptrdiff_t>(y0) * t.stride + x0;
  if (dx >= dy) {
    int error = 2 * dy - dx;
    for (int i = 0; i <= dx; ++i) {
      *pixel = colour;
      if (error > 0) {
        pixel += stepY;
        error -= 2 * dx;
      }
      error += 2 * dy;
      pixel += stepX;
    }
  } else {
    int error = 2 * dx - dy;
    for (int i = 0; i <= dy; ++i) {
      *pixel = colour;
      if (error > 0) {
        pixel += stepX;
        error -= 2 * dy;
      }
      error += 2 * dx;
      pixel += stepY;
    }
  }
}

}  // namespace

void RasterLine(const RasterTarget& t, PixelPoint a, PixelPoint b, uint32_t colour) {
  if (t.pixels == nullptr || t.clipRight < t.clipLeft || t.clipBottom < t.clipTop) return;
  if (Inside(t, a.x, a.y) && Inside(t, b.x, b.y)) {
    Bresenham(t, a.x, a.y, b.x, b.y, colour);
    return;
  }
  double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
  if (!Clip(t, x0, y0, x1, y1)) return;
  // Rounding the clipped ends keeps them inside: the rectangle's edges are whole pixels.
  Bresenham(t, static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
            static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)), colour);
}

void RasterPolyline(const RasterTarget& t, const PixelPoint* points, int n, uint32_t colour) {
  if (t.pixels == nullptr || n <= 0) return;
  if (n == 1) RasterLine(t, points[0], points[0], colour);
  bool previousInside = Inside(t, points[0].x, points[0].y);
  for (int k = 1; k < n; ++k) {
    const PixelPoint a = points[k - 1], b = points[k];
    const bool inside = Inside(t, b.x, b.y);
    if (previousInside && inside)
      Bresenham(t, a.x, a.y, b.x, b.y, colour);
    else
      RasterLine(t, a, b, colour);
    previousInside = inside;
  }
}

}  // namespace delvorin
