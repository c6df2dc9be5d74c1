#include "core/plot/pixel_mapping.h"

#include <algorithm>
#include <cstdint>

#include "core/plot/thin_blocks.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace delvorin {

namespace {

constexpr double kLimit = 30000.0;
constexpr size_t kAhead = 96;  // values ahead of the one mapped that are asked for

#ifdef __SSE2__
// Two points at a time, the same values as one at a time: the product and the sum are the
// scalar ones, max(-limit, v) and min(limit, v) keep v itself when it is not a number as
// std::clamp does, and the truncation gives what the scalar one gives, out-of-range
// values included.
inline __m128i MapTwo(__m128d x, __m128d y, __m128d x0, __m128d xs, __m128d y0, __m128d ys) {
  const __m128d lo = _mm_set1_pd(-kLimit), hi = _mm_set1_pd(kLimit);
  const __m128d px = _mm_min_pd(hi, _mm_max_pd(lo, _mm_add_pd(x0, _mm_mul_pd(x, xs))));
  const __m128d py = _mm_min_pd(hi, _mm_max_pd(lo, _mm_add_pd(y0, _mm_mul_pd(y, ys))));
  return _mm_unpacklo_epi32(_mm_cvttpd_epi32(px), _mm_cvttpd_epi32(py));
}
#endif

}  // namespace

PixelPoint PixelMapping::operator()(double x, double y) const {
  return PixelPoint{static_cast<int>(std::clamp(x0 + x * xs, -kLimit, kLimit)),
                    static_cast<int>(std::clamp(y0 + y * ys, -kLimit, kLimit))};
}

namespace {

// The extremes of the y values mapped, in two lanes: min(y, low) keeps low unless y is
// below it, as std::min(low, y) does, so a number never replaces a NaN first value and a
// NaN never replaces a number.
struct Extremes2 {
#ifdef __SSE2__
  __m128d low, high, nan;
  explicit Extremes2(double first)
      : low(_mm_set1_pd(first)), high(_mm_set1_pd(first)), nan(_mm_setzero_pd()) {}
  void Add(__m128d y) {
    low = _mm_min_pd(y, low);
    high = _mm_max_pd(y, high);
    nan = _mm_or_pd(nan, _mm_cmpunord_pd(y, y));
  }
#endif
};

#ifdef __SSE2__
// Both lanes started from the first value: either lane's extreme is the running one's
// unless a NaN came first, which both lanes then keep.
void MergeLanes(const Extremes2& lanes, MappedExtremes& e) {
  double low[2], high[2];
  _mm_storeu_pd(low, lanes.low);
  _mm_storeu_pd(high, lanes.high);
  e.low = std::min(low[0], low[1]);
  e.high = std::max(high[0], high[1]);
  e.notANumber = _mm_movemask_pd(lanes.nan) != 0;
}
#endif

void AddMappedValue(MappedExtremes& e, double y) {
  e.low = std::min(e.low, y);
  e.high = std::max(e.high, y);
  e.notANumber = e.notANumber || y != y;
}

template <bool kSeen>
void MapAll(const PixelMapping& map, const double* x, const double* y, size_t n, PixelPoint* out,
            MappedExtremes* seen) {
  size_t j = 0;
  if (kSeen) *seen = {y[0], y[0], false};
#ifdef __SSE2__
  static_assert(sizeof(PixelPoint) == 8);
  const __m128d x0 = _mm_set1_pd(map.x0), xs = _mm_set1_pd(map.xs);
  const __m128d y0 = _mm_set1_pd(map.y0), ys = _mm_set1_pd(map.ys);
  Extremes2 lanes(kSeen ? y[0] : 0.0);
  for (; j + 2 <= n; j += 2) {
    // The values come from memory once a redraw: asked for well ahead (a hint only,
    // never read past the end).
    if ((j & 7) == 0 && j + kAhead < n) {
      __builtin_prefetch(x + j + kAhead);
      __builtin_prefetch(y + j + kAhead);
    }
    const __m128d vy = _mm_loadu_pd(y + j);
    if (kSeen) lanes.Add(vy);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                     MapTwo(_mm_loadu_pd(x + j), vy, x0, xs, y0, ys));
  }
  if (kSeen) MergeLanes(lanes, *seen);
#endif
  for (; j < n; ++j) {
    out[j] = map(x[j], y[j]);
    if (kSeen) AddMappedValue(*seen, y[j]);
  }
}

template <bool kSeen>
void MapSome(const PixelMapping& map, const double* x, const double* y, const int* at, size_t n,
             PixelPoint* out, MappedExtremes* seen) {
  size_t k = 0;
  if (kSeen) *seen = {y[at[0]], y[at[0]], false};
#ifdef __SSE2__
  const __m128d x0 = _mm_set1_pd(map.x0), xs = _mm_set1_pd(map.xs);
  const __m128d y0 = _mm_set1_pd(map.y0), ys = _mm_set1_pd(map.ys);
  const size_t last = n > 0 ? static_cast<size_t>(at[n - 1]) : 0;  // the indices rise
  Extremes2 lanes(kSeen ? y[at[0]] : 0.0);
  for (; k + 2 <= n; k += 2) {
    const int a = at[k], b = at[k + 1];
    if ((k & 7) == 0)
      __builtin_prefetch(x + std::min<size_t>(static_cast<size_t>(b) + kAhead, last));
    const __m128d vx = _mm_loadh_pd(_mm_load_sd(x + a), x + b);
    const __m128d vy = _mm_loadh_pd(_mm_load_sd(y + a), y + b);
    if (kSeen) lanes.Add(vy);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), MapTwo(vx, vy, x0, xs, y0, ys));
  }
  if (kSeen) MergeLanes(lanes, *seen);
#endif
  for (; k < n; ++k) {
    out[k] = map(x[at[k]], y[at[k]]);
    if (kSeen) AddMappedValue(*seen, y[at[k]]);
  }
}

template <bool kSeen>
size_t MapKept(const PixelMapping& map, const double* x, const double* y, int n, int increment,
               PixelPoint* out, MappedExtremes* seen) {
  size_t k = 1;
  if (kSeen) *seen = {y[0], y[0], false};
#ifdef __SSE2__
  // Two points at a time as MapPixelsAt takes them: point 0 and the first kept, then each
  // next two (the extremes' lanes see the same values in the same order).
  const __m128d x0 = _mm_set1_pd(map.x0), xs = _mm_set1_pd(map.xs);
  const __m128d y0 = _mm_set1_pd(map.y0), ys = _mm_set1_pd(map.ys);
  Extremes2 lanes(kSeen ? y[0] : 0.0);
  int pending = 0;  // a point kept and not yet mapped, at out[k - 1]
  bool waiting = true;
  // Inlined by force: a call per point kept costs as much as the mapping.
  ThinBlocks(
      y, n, increment, [&](int j) __attribute__((always_inline)) {
        if (!waiting) {
          pending = j;
          waiting = true;
          ++k;
          return;
        }
        if ((k & 7) == 1) __builtin_prefetch(x + std::min(j + static_cast<int>(kAhead), n - 1));
        const __m128d vx = _mm_loadh_pd(_mm_load_sd(x + pending), x + j);
        const __m128d vy = _mm_loadh_pd(_mm_load_sd(y + pending), y + j);
        if (kSeen) lanes.Add(vy);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k - 1), MapTwo(vx, vy, x0, xs, y0, ys));
        waiting = false;
        ++k;
      });
  if (kSeen) MergeLanes(lanes, *seen);
  if (waiting) {
    out[k - 1] = map(x[pending], y[pending]);
    if (kSeen) AddMappedValue(*seen, y[pending]);
  }
#else
  out[0] = map(x[0], y[0]);
  if (kSeen) AddMappedValue(*seen, y[0]);
  ThinBlocks(y, n, increment, [&](int j) {
    out[k++] = map(x[j], y[j]);
    if (kSeen) AddMappedValue(*seen, y[j]);
  });
#endif
  return k;
}

}  // namespace

void MapPixels(const PixelMapping& map, const double* x, const double* y, size_t n, PixelPoint* out,
               MappedExtremes* seen) {
  if (seen != nullptr && n > 0)
    MapAll<true>(map, x, y, n, out, seen);
  else
    MapAll<false>(map, x, y, n, out, nullptr);
}

void MapPixelsAt(const PixelMapping& map, const double* x, const double* y, const int* at, size_t n,
                 PixelPoint* out, MappedExtremes* seen) {
  if (seen != nullptr && n > 0)
    MapSome<true>(map, x, y, at, n, out, seen);
  else
    MapSome<false>(map, x, y, at, n, out, nullptr);
}

size_t ThinnedCapacity(int n, int increment) {
  if (n <= 2) return static_cast<size_t>(std::max(0, n));
  const long long p = std::max(1, increment);
  const long long stretches = (n - 2 + p - 1) / p;
  return static_cast<size_t>(std::min<long long>(n, 2 + std::min<long long>(p, 3) * stretches));
}

size_t MapThinned(const PixelMapping& map, const double* x, const double* y, int n, int increment,
                  PixelPoint* out, MappedExtremes* seen) {
  if (n <= 0) return 0;
  increment = std::max(1, increment);
  return seen != nullptr ? MapKept<true>(map, x, y, n, increment, out, seen)
                         : MapKept<false>(map, x, y, n, increment, out, nullptr);
}

}  // namespace delvorin
