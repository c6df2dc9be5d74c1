// Where a graph's box legend goes on paper: the corner the user chose, unless the legend
// would hide data there and another corner hides fewer points. Pixel coordinates, y down.
#pragma once

#include <array>
#include <cstddef>

namespace delvorin {

struct PixelBox {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  bool Holds(double x, double y) const {
    return x >= Left && x <= Right && y >= Top && y <= Bottom;
  }
};

// The corners in the order of the boxes: top left, top right, bottom left, bottom right.
inline constexpr int kLegendTopLeft = 0;
inline constexpr int kLegendTopRight = 1;
inline constexpr int kLegendBottomLeft = 2;
inline constexpr int kLegendBottomRight = 3;

inline constexpr int LegendCornerOf(bool left, bool top) {
  return (top ? 0 : 2) + (left ? 0 : 1);
}

// Counts the data points under the legend's box at each corner.
class LegendCornerCount {
 public:
  explicit LegendCornerCount(const std::array<PixelBox, 4>& boxes) : boxes_(boxes) {}
  void Add(double x, double y) {
    for (std::size_t k = 0; k < boxes_.size(); ++k)
      if (boxes_[k].Holds(x, y)) ++covered_[k];
  }
  int Covered(int corner) const { return covered_[static_cast<std::size_t>(corner)]; }
  // The preferred corner when it hides no point, else the corner that hides the fewest
  // (the preferred one among equals, then the order above).
  int Best(int preferred) const;

 private:
  std::array<PixelBox, 4> boxes_;
  std::array<int, 4> covered_{};
};

}  // namespace delvorin
