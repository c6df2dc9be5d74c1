#include "core/plot/line_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace delvorin {

namespace {

template <typename Pixel>
bool Inside(const BasicRasterTarget<Pixel>& t, int x, int y) {
  // One unsigned comparison per axis: a coordinate left of or above the rectangle wraps
  // to a large value.
  return static_cast<unsigned>(x - t.clipLeft) <= static_cast<unsigned>(t.clipRight - t.clipLeft) &&
         static_cast<unsigned>(y - t.clipTop) <= static_cast<unsigned>(t.clipBottom - t.clipTop);
}

// Clips the segment to the target's rectangle (Liang-Barsky). False when nothing is left.
template <typename Pixel>
bool Clip(const BasicRasterTarget<Pixel>& t, double& x0, double& y0, double& x1, double& y1) {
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

// Short lines, the most of a noisy curve's, are written without a branch: always eight
// pixels, step i at min(i, major) along the major axis and at the minor offset Bresenham's
// error gives there, which is the nearest pixel to the line with exact halves rounded
// toward the start. The steps past the end write the end pixel again.
constexpr int kShort = 7;
constexpr int kSteps = kShort + 1;

// The pixel offsets of those steps for one row stride, from the start pixel, for every
// short line by its end's offset (dx, dy) from the start, -kShort to kShort each: the
// line's table is found from the two differences alone.
constexpr int kSpan = 2 * kShort + 1;

struct ShortOffsets {
  ptrdiff_t stride = 0;
  std::array<int32_t, kSpan * kSpan * kSteps> offset{};
};

const int32_t* ShortOffsetsFor(int stride) {
  thread_local ShortOffsets table;
  if (table.stride != stride) {
    for (int dy = -kShort; dy <= kShort; ++dy)
      for (int dx = -kShort; dx <= kShort; ++dx) {
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const int stepX = dx < 0 ? -1 : 1;
        const int stepY = dy < 0 ? -stride : stride;
        const int majorStep = xMajor ? stepX : stepY;
        const int minorStep = xMajor ? stepY : stepX;
        const int major = xMajor ? std::abs(dx) : std::abs(dy);
        const int minor = xMajor ? std::abs(dy) : std::abs(dx);
        for (int i = 0; i < kSteps; ++i) {
          const int step = std::min(i, major);
          const int across = major == 0 ? 0 : (2 * step * minor + major - 1) / (2 * major);
          table.offset[static_cast<size_t>(((dy + kShort) * kSpan + dx + kShort) * kSteps + i)] =
              step * majorStep + across * minorStep;
        }
      }
    table.stride = stride;
  }
  return table.offset.data();
}

// Bresenham's line, walking the pixel pointer along the major axis. Both ends lie inside
// the rectangle (the caller clips first). With skipFirst a long line leaves its first
// pixel as it is (a polyline's joint, drawn by the segment before in the same colour); a
// short one writes it again, which changes nothing. shortOffsets: ShortOffsetsFor(stride).
// Always inlined: a call per segment of a few pixels costs as much as the segment.
template <typename Pixel>
[[gnu::always_inline]] inline void Bresenham(const BasicRasterTarget<Pixel>& t,
                                             const int32_t* shortOffsets, int x0, int y0, int x1,
                                             int y1, Pixel colour, bool skipFirst = false) {
  Pixel* pixel = t.pixels + static_cast<ptrdiff_t>(y0) * t.stride + x0;
  const int differenceX = x1 - x0, differenceY = y1 - y0;
  if (static_cast<unsigned>(differenceX + kShort) < static_cast<unsigned>(kSpan) &&
      static_cast<unsigned>(differenceY + kShort) < static_cast<unsigned>(kSpan)) {
    const int32_t* offset =
        shortOffsets + ((differenceY + kShort) * kSpan + differenceX + kShort) * kSteps;
    // The offsets are read before any pixel is written (the table cannot change under
    // the writes), two at a time into registers: a copy on the stack read back one by one
    // waits for its own stores to land.
    uint64_t pairs[kSteps / 2];
#ifdef __SSE2__
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offset));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offset + 4));
    pairs[0] = static_cast<uint64_t>(_mm_cvtsi128_si64(low));
    pairs[1] = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(low, low)));
    pairs[2] = static_cast<uint64_t>(_mm_cvtsi128_si64(high));
    pairs[3] = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(high, high)));
#else
    std::memcpy(pairs, offset, sizeof pairs);
#endif
#pragma GCC unroll 4
    for (int k = 0; k < kSteps / 2; ++k) {
      pixel[static_cast<int32_t>(static_cast<uint32_t>(pairs[k]))] = colour;
      pixel[static_cast<int32_t>(static_cast<uint32_t>(pairs[k] >> 32))] = colour;
    }
    return;
  }
  // Along the major axis every step moves one pixel; the error decides the minor steps.
  const int dx = std::abs(differenceX);
  const int dy = std::abs(differenceY);
  const bool xMajor = dx >= dy;
  const int major = xMajor ? dx : dy;
  const int minor = xMajor ? dy : dx;
  const ptrdiff_t stepX = x0 < x1 ? 1 : -1;
  const ptrdiff_t stepY = y0 < y1 ? t.stride : -t.stride;
  const ptrdiff_t majorStep = xMajor ? stepX : stepY;
  const ptrdiff_t minorStep = xMajor ? stepY : stepX;
  int error = 2 * minor - major;
  int i = 0;
  if (skipFirst) {
    if (error > 0) {
      pixel += minorStep;
      error -= 2 * major;
    }
    error += 2 * minor;
    pixel += majorStep;
    i = 1;
  }
  // The minor steps of a noisy curve follow no pattern a branch predictor could learn:
  // they are taken by a select instead of a branch, between two sums worked out ahead, so
  // that a step waits on the one before for an addition and a select only.
  const int straightError = 2 * minor, diagonalError = 2 * minor - 2 * major;
  const ptrdiff_t diagonalStep = majorStep + minorStep;
  for (; i <= major; ++i) {
    *pixel = colour;
    int nextError = error + straightError;
    Pixel* next = pixel + majorStep;
#if defined(__GNUC__) && defined(__x86_64__)
    // The compiler turns the select below into a branch: conditional moves by hand.
    const int diagonalNextError = error + diagonalError;
    Pixel* diagonalNext = pixel + diagonalStep;
    asm("test %[error], %[error]\n\t"
        "cmovg %[diagonalError], %[nextError]\n\t"
        "cmovg %[diagonalNext], %[next]"
        : [nextError] "+r"(nextError), [next] "+r"(next)
        :
        [error] "r"(error), [diagonalError] "r"(diagonalNextError), [diagonalNext] "r"(diagonalNext)
        : "cc");
#else
    if (error > 0) {
      nextError = error + diagonalError;
      next = pixel + diagonalStep;
    }
#endif
    error = nextError;
    pixel = next;
  }
}

template <typename Pixel>
void LineInto(const BasicRasterTarget<Pixel>& t, PixelPoint a, PixelPoint b, Pixel colour) {
  if (t.pixels == nullptr || t.clipRight < t.clipLeft || t.clipBottom < t.clipTop) return;
  if (Inside(t, a.x, a.y) && Inside(t, b.x, b.y)) {
    Bresenham(t, ShortOffsetsFor(t.stride), a.x, a.y, b.x, b.y, colour);
    return;
  }
  double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
  if (!Clip(t, x0, y0, x1, y1)) return;
  // Rounding the clipped ends keeps them inside: the rectangle's edges are whole pixels.
  Bresenham(t, ShortOffsetsFor(t.stride), static_cast<int>(std::lround(x0)),
            static_cast<int>(std::lround(y0)), static_cast<int>(std::lround(x1)),
            static_cast<int>(std::lround(y1)), colour);
}

template <typename Pixel>
void PolylineInto(const BasicRasterTarget<Pixel>& t, const PixelPoint* points, int n,
                  Pixel colour) {
  if (t.pixels == nullptr || n <= 0) return;
  if (n == 1) LineInto(t, points[0], points[0], colour);
  // A joint between two unclipped segments is written once: the second segment starts
  // one pixel on.
  const int32_t* shortOffsets = ShortOffsetsFor(t.stride);
  bool previousInside = Inside(t, points[0].x, points[0].y);
  bool previousDrawnWhole = false;
  for (int k = 1; k < n; ++k) {
    const PixelPoint a = points[k - 1], b = points[k];
    const bool inside = Inside(t, b.x, b.y);
    if (previousInside && inside) {
      Bresenham(t, shortOffsets, a.x, a.y, b.x, b.y, colour, previousDrawnWhole);
      previousDrawnWhole = true;
    } else {
      LineInto(t, a, b, colour);
      previousDrawnWhole = false;
    }
    previousInside = inside;
  }
}

}  // namespace

void RasterLine(const RasterTarget& t, PixelPoint a, PixelPoint b, uint32_t colour) {
  LineInto(t, a, b, colour);
}
void RasterLine(const IndexTarget& t, PixelPoint a, PixelPoint b, uint8_t colour) {
  LineInto(t, a, b, colour);
}
void RasterPolyline(const RasterTarget& t, const PixelPoint* points, int n, uint32_t colour) {
  PolylineInto(t, points, n, colour);
}
void RasterPolyline(const IndexTarget& t, const PixelPoint* points, int n, uint8_t colour) {
  PolylineInto(t, points, n, colour);
}

}  // namespace delvorin
