// One-pixel lines written straight into a 32-bit pixel buffer. Drawing thousands of long
// sensorgrams through a general painter costs most of a redraw; the screen image and the
// saved pictures are plain pixel buffers, and a thin opaque line needs no more than this.
#pragma once

#include <cstdint>

#include "core/plot/polyline_thinning.h"

namespace delvorin {

// A pixel buffer and the rectangle (edges included) that drawing may touch.
template <typename Pixel>
struct BasicRasterTarget {
  Pixel* pixels = nullptr;
  int stride = 0;  // pixels per row
  int clipLeft = 0;
  int clipTop = 0;
  int clipRight = -1;
  int clipBottom = -1;
};
// 32-bit colours (0xAARRGGBB).
using RasterTarget = BasicRasterTarget<uint32_t>;
// A byte per pixel: numbers of colours that a later pass turns into the image's colours. A
// layer of them takes a quarter of the memory of the image, so that far more of what the
// lines write stays in the processor's caches.
using IndexTarget = BasicRasterTarget<uint8_t>;

// A line from a to b, both ends drawn, in the colour (written as it is).
void RasterLine(const RasterTarget& target, PixelPoint a, PixelPoint b, uint32_t colour);
void RasterLine(const IndexTarget& target, PixelPoint a, PixelPoint b, uint8_t colour);
// Lines through n points.
void RasterPolyline(const RasterTarget& target, const PixelPoint* points, int n, uint32_t colour);
void RasterPolyline(const IndexTarget& target, const PixelPoint* points, int n, uint8_t colour);

}  // namespace delvorin
