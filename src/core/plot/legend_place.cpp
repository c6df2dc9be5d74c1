/*
 * Picks the legend box that covers the fewest points, with a blocked box costing more than any
 * point count.
 */
#include "core/plot/legend_place.h"

#include <cstddef>
#include <limits>

namespace delvorin {

int LeastCoveredBox(std::span<const PixelBox> boxes, std::span<const bool> blocked,
                    std::span<const PixelPoint> points) {
  int best = -1;
  long long bestCost = std::numeric_limits<long long>::max();
  // A blocked box costs more than any count of points could.
  const auto blockedCost = static_cast<long long>(points.size()) + 1;
  for (size_t i = 0; i < boxes.size(); ++i) {
    // Boxes past the end of blocked count as free.
    long long cost = i < blocked.size() && blocked[i] ? blockedCost : 0;
    for (const PixelPoint& p : points)
      if (boxes[i].Contains(p)) ++cost;
    // The strict comparison keeps the earliest box among equal costs.
    if (cost < bestCost) {
      bestCost = cost;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace delvorin
