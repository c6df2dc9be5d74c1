/*
 * Chooses a legend corner from the per-corner counts of covered points.
 */
#include "core/plot/legend_corner.h"

namespace delvorin {

int LegendCornerCount::Best(int preferred) const {
  if (preferred < 0 || preferred > 3) preferred = kLegendTopLeft;
  int best = preferred;
  // Only strictly fewer points replaces best, so ties keep the preferred corner.
  for (int k = 0; k < 4; ++k)
    if (covered_[static_cast<std::size_t>(k)] < covered_[static_cast<std::size_t>(best)]) best = k;
  return best;
}

}  // namespace delvorin
