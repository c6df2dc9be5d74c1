// Where a legend box goes inside a graph: the corner where it covers the fewest data.
#pragma once

#include <span>

#include "core/plot/polyline_thinning.h"

namespace delvorin {

// A box in whole pixels, right and bottom excluded.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Contains(PixelPoint p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
};

// The index of the box that covers the fewest points, boxes marked blocked (something else
// is drawn there) only when every box is; among equals the earliest, so the caller lists
// the place the user asked for first. -1 without boxes.
int LeastCoveredBox(std::span<const PixelBox> boxes, std::span<const bool> blocked,
                    std::span<const PixelPoint> points);

}  // namespace delvorin
