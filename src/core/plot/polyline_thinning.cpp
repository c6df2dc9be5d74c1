#include "core/plot/polyline_thinning.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/flags.h"
#include "core/plot/thin_blocks.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace delvorin {

namespace {

bool AnyHidden(const int32_t* flags, int from, int to) {
  if (flags == nullptr) return false;
  for (int j = from; j <= to; ++j)
    if (HideLevel(flags[j]) != 0) return true;
  return false;
}

}  // namespace

int32_t FlagUnion(const int32_t* flags, int n) {
  if (flags == nullptr) return 0;
  // A whole-array OR (no early exit) in vector lanes; most curves have none.
  int32_t any = 0;
  int j = 0;
#ifdef __SSE2__
  __m128i lanes = _mm_setzero_si128();
  for (; j + 4 <= n; j += 4) {
    if ((j & 15) == 0 && j + 192 < n) __builtin_prefetch(flags + j + 192);  // a hint only
    lanes = _mm_or_si128(lanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + j)));
  }
  lanes = _mm_or_si128(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
  lanes = _mm_or_si128(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
  any = _mm_cvtsi128_si32(lanes);
#endif
  for (; j < n; ++j) any |= flags[j];
  return any;
}

void ThinPolyline(const double* y, const int32_t* flags, int n, int increment,
                  std::vector<PolylineVertex>& out) {
  out.clear();
  if (n <= 0) return;
  out.push_back({0, false});
  // Most curves hide nothing: then no stretch needs looking at.
  if (!AnyFlag(flags, n, kHideLevelMask)) flags = nullptr;
  int last = 0;  // index of the last vertex kept
  ThinBlocks(y, n, std::max(1, increment), [&](int j) {
    out.push_back({j, AnyHidden(flags, last, j)});
    last = j;
  });
}

void ThinIndices(const double* y, int n, int increment, std::vector<int>& out) {
  out.clear();
  if (n <= 0) return;
  out.push_back(0);
  ThinBlocks(y, n, std::max(1, increment), [&](int j) { out.push_back(j); });
}

int SimplifyWithin(const PixelPointF* points, int n, double tolerance, int* keep) {
  if (n <= 0) return 0;
  int count = 0;
  keep[count++] = 0;
  int anchor = 0;     // the last point kept
  int candidate = 0;  // the furthest point the line from the anchor may end at so far
  double low = -HUGE_VAL, high = HUGE_VAL;  // the sleeve: slopes from the anchor
  for (int k = 1; k < n; ++k) {
    for (;;) {
      const double dx = points[k].x - points[anchor].x;
      if (dx > 0.0 && points[k].x > points[candidate].x) {
        const double slope = (points[k].y - points[anchor].y) / dx;
        if (slope >= low && slope <= high) {
          // The line from the anchor may end here; later ends must pass within the
          // tolerance of this point too.
          const double spread = tolerance / dx;
          low = std::max(low, slope - spread);
          high = std::min(high, slope + spread);
          candidate = k;
          break;
        }
      }
      if (candidate == anchor) {
        // Not even the next point fits (no rise in x): it is kept as it stands.
        keep[count++] = k;
        anchor = candidate = k;
        low = -HUGE_VAL;
        high = HUGE_VAL;
        break;
      }
      // The stretch ends at the last point that fitted, which starts the next one.
      keep[count++] = candidate;
      anchor = candidate;
      low = -HUGE_VAL;
      high = HUGE_VAL;
    }
  }
  if (keep[count - 1] != n - 1) keep[count++] = n - 1;
  return count;
}

int CollapseColumns(PixelPoint* points, int n) {
  int out = 0;
  int i = 0;
  while (i < n) {
    int end = i + 1;
    int lo = i;
    int hi = i;
    while (end < n && points[end].x == points[i].x) {
      if (points[end].y < points[lo].y) lo = end;
      if (points[end].y > points[hi].y) hi = end;
      ++end;
    }
    std::array<int, 4> keep = {i, std::min(lo, hi), std::max(lo, hi), end - 1};
    int previous = -1;
    for (int k : keep) {
      if (k == previous) continue;
      points[out++] = points[k];
      previous = k;
    }
    i = end;
  }
  return out;
}

}  // namespace delvorin
