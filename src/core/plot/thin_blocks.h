// The rule that thins a long curve, shared by the thinning and the mapping that thins on
// its way: blocks (blockStart, end] with end = 1, 1 + p, 1 + 2p, ... and finally n - 1;
// each keeps its lowest and highest inner point (in index order) and its end.
#pragma once

#include <algorithm>

namespace delvorin {

// keep(j) is called with rising indices (point 0, which starts every thinned curve, is
// not among them).
template <typename Keep>
inline void ThinBlocks(const double* y, int n, int p, Keep keep) {
  int blockStart = 0;
  for (long long j = 1; blockStart < n - 1; j += p) {
    const int end = static_cast<int>(std::min<long long>(j, n - 1));
    // The values come from memory once a redraw: ask for them well before they are
    // compared (a hint only, harmless past the end).
    __builtin_prefetch(y + std::min(end + 96, n - 1));
    if (end - blockStart > 1) {
      int lo = blockStart + 1;
      int hi = lo;
      double low = y[lo], high = y[lo];
      for (int k = lo + 1; k < end; ++k) {
        const double v = y[k];
        if (v < low) {
          low = v;
          lo = k;
        }
        if (v > high) {
          high = v;
          hi = k;
        }
      }
      keep(std::min(lo, hi));
      if (lo != hi) keep(std::max(lo, hi));
    }
    keep(end);
    blockStart = end;
  }
}

}  // namespace delvorin
