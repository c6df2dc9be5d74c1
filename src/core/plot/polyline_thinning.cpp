#include "core/plot/polyline_thinning.h"

#include <algorithm>
#include <array>

#include "core/flags.h"

namespace delvorin {

namespace {

bool AnyHidden(const int32_t* flags, int from, int to) {
  if (flags == nullptr) return false;
  for (int j = from; j <= to; ++j)
    if (HideLevel(flags[j]) != 0) return true;
  return false;
}

}  // namespace

void ThinPolyline(const double* y, const int32_t* flags, int n, int increment,
                  std::vector<PolylineVertex>& out) {
  out.clear();
  if (n <= 0) return;
  out.push_back({0, false});
  // Most curves hide nothing: then no stretch needs looking at.
  if (flags != nullptr &&
      std::none_of(flags, flags + n, [](int32_t f) { return HideLevel(f) != 0; }))
    flags = nullptr;
  const int p = std::max(1, increment);
  int last = 0;  // index of the last vertex kept
  auto keep = [&](int j) {
    if (j <= last) return;
    out.push_back({j, AnyHidden(flags, last, j)});
    last = j;
  };
  // Blocks (blockStart, end] with end = 1, 1 + p, 1 + 2p, ... and finally n - 1.
  int blockStart = 0;
  for (long long j = 1; blockStart < n - 1; j += p) {
    const int end = static_cast<int>(std::min<long long>(j, n - 1));
    int lo = -1;
    int hi = -1;
    for (int k = blockStart + 1; k < end; ++k) {
      if (lo < 0 || y[k] < y[lo]) lo = k;
      if (hi < 0 || y[k] > y[hi]) hi = k;
    }
    if (lo >= 0) {
      keep(std::min(lo, hi));
      keep(std::max(lo, hi));
    }
    keep(end);
    blockStart = end;
  }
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
