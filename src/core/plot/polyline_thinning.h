// Thinning of long sensorgrams for drawing. A curve of thousands of points on a graph a
// few hundred pixels wide is drawn through every increment-th point; to keep the drawn
// curve honest, each stretch between two such points also keeps its lowest and highest
// point (so a spike never vanishes between samples), and the last point is always kept.
#pragma once

#include <cstdint>
#include <vector>

namespace delvorin {

// A vertex of a thinned curve: its point index, and whether the stretch of points from
// the previous vertex to this one (both included) holds a hidden point. The first vertex
// starts the line and is never hidden.
struct PolylineVertex {
  int index = 0;
  bool hidden = false;
};

// Vertices of a curve of n points drawn with the given increment (1 keeps every point).
// flags may be null (nothing hidden). out is cleared first.
void ThinPolyline(const double* y, const int32_t* flags, int n, int increment,
                  std::vector<PolylineVertex>& out);

// The point indices of the same vertices, for a curve that hides nothing (increment 2 or
// more; with 1 every point is a vertex). out is cleared first.
void ThinIndices(const double* y, int n, int increment, std::vector<int>& out);

// The bits set in any of the n flag words (0 when flags is null), and whether any of
// them has a bit of mask.
int32_t FlagUnion(const int32_t* flags, int n);
inline bool AnyFlag(const int32_t* flags, int n, int32_t mask) {
  return (FlagUnion(flags, n) & mask) != 0;
}

// A point in whole pixels.
struct PixelPoint {
  int x = 0;
  int y = 0;
};

// A point in pixels before rounding.
struct PixelPointF {
  double x = 0.0;
  double y = 0.0;
};

// Drops, in one pass, every point of a line that lies within tolerance pixels (along y) of
// the straight line between the points kept before and after it, so the line drawn through
// the points kept never strays further than that from the line through all of them. The
// sleeve of allowed slopes from the last kept point narrows with each point passed; a point
// that leaves it ends the stretch. The first and last points stay, and so does every point
// whose x does not rise past the point before it (nothing is dropped around a step back).
// keep[k] is the index of the k-th point kept, k < the count returned; keep holds n ints.
int SimplifyWithin(const PixelPointF* points, int n, double tolerance, int* keep);

// Collapses every run of points in one pixel column to its first, lowest, highest and
// last point, in their original order. A one-pixel line through the result covers the
// same pixels as the line through all the points. Returns the new count.
int CollapseColumns(PixelPoint* points, int n);

}  // namespace delvorin
