// Data values to whole pixels for the line drawing: x0 + x * xs and y0 + y * ys, kept
// within +-30000 pixels (far beyond any image, within what a line drawing can take) and
// truncated toward zero. Many points at a time: a large graph maps millions per redraw.
#pragma once

#include <cstddef>

#include "core/plot/polyline_thinning.h"

namespace delvorin {

struct PixelMapping {
  double x0 = 0.0, xs = 1.0;  // x pixel = x0 + x * xs (the half pixel of rounding included)
  double y0 = 0.0, ys = 1.0;

  PixelPoint operator()(double x, double y) const;
};

// The lowest and highest y that went through a mapping, as a running std::min and
// std::max from the first y take them, and whether any y was not a number.
struct MappedExtremes {
  double low = 0.0;
  double high = 0.0;
  bool notANumber = false;
};

// out[j] = map(x[j], y[j]) for j < n; with seen (n >= 1), the extremes of those y.
void MapPixels(const PixelMapping& map, const double* x, const double* y, size_t n, PixelPoint* out,
               MappedExtremes* seen = nullptr);
// out[k] = map(x[at[k]], y[at[k]]) for k < n; with seen (n >= 1), the extremes of those y.
void MapPixelsAt(const PixelMapping& map, const double* x, const double* y, const int* at, size_t n,
                 PixelPoint* out, MappedExtremes* seen = nullptr);
// The points of a curve of n points that thinning with the increment keeps (ThinIndices),
// mapped in the same pass that finds them, so that each value is read from memory once:
// out[k] = map(x[j], y[j]) for the k-th point kept, j rising; returns how many were kept.
// out holds ThinnedCapacity(n, increment) points. With seen, the extremes of the y kept,
// as MapPixelsAt gives them.
size_t MapThinned(const PixelMapping& map, const double* x, const double* y, int n, int increment,
                  PixelPoint* out, MappedExtremes* seen = nullptr);
// The most points thinning can keep of n: the first two, and at most three (the lowest,
// the highest and the end) of each later stretch of the increment's points.
size_t ThinnedCapacity(int n, int increment);

}  // namespace delvorin
