// One-pixel lines written straight into a 32-bit pixel buffer. Drawing thousands of long
// sensorgrams through a general painter costs most of a redraw; the screen image and the
// saved pictures are plain pixel buffers, and a thin opaque line needs no more than this.
#pragma once

#include <cstdint>

#include "core/plot/polyline_thinning.h"

namespace delvorin {

// A pixel buffer and the rectangle (edges included) that drawing may touch.
struct RasterTarget {
  uint32_t* pixels = nullptr;
  int stride = 0;  // pixels per row
  int clipLeft = 0;
  int clipTop = 0;
  int clipRight = -1;
  int clipBottom = -1;
};

// A line from a to b, both ends drawn, in the colour (0xAARRGGBB, written as it is).
void RasterLine(const RasterTarget& target, PixelPoint a, PixelPoint b, uint32_t colour);
// Lines through n points.
void RasterPolyline(const RasterTarget& target, const PixelPoint* points, int n, uint32_t colour);

}  // namespace delvorin
