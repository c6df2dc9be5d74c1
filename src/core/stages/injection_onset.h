// Where between two samples an injection starts. A binding curve that rises within a
// sample interval puts its last baseline point on the baseline (the zero line of zeroed
// data) and its first risen point somewhere up the rise: the line through the baseline
// point meets the zero line at that point itself, up to a whole sample before the rise and
// half a sample on average. The rise that follows carries the missing information: traced
// back along its own curvature (an exponential approach to equilibrium through three
// points, a straight line where it does not bend), it meets the baseline where the
// injection began. A jump that the rise
// after it does not explain (the bulk step of a reference curve) could have happened
// anywhere in its sample interval: its middle is right on average.
#pragma once

#include <span>

namespace delvorin {

// A curve's visible points in time order.
struct CurvePoints {
  std::span<const double> x;
  std::span<const double> y;
};

// The time where the rise starting at point p, traced back through points p, p+1 and
// p+2 (p and p+1 only, as a straight line, when the third is missing, the spacing uneven,
// the rise does not slow down or its bend is within `noise`), meets response 0. Returns
// false when the rise is flat.
bool RiseMeetsZero(const CurvePoints& c, int p, double noise, double& t);

// The baseline before point j: the straight line through up to ten points before it, and
// how far from it a point must lie to be off it (three times the noise of those points,
// from their successive differences). With fewer than three points the zero line, noise 0.
struct Baseline {
  double At = 0, LevelAtJ = 0, Slope = 0, Noise = 0;
  double operator()(double x) const { return LevelAtJ + Slope * (x - At); }
};
Baseline BaselineBefore(const CurvePoints& c, int j);

// The injection start at the steepest segment j (points j and j+1), the responses taken
// from the baseline before it (response 0 for the zero line):
// - the rise traced back from point j+1, where it lands between points j and j+1;
// - when point j is already off the baseline, the rise traced back from point j, where it
//   lands between points j-1 and j;
// - when point j is on the baseline: point j when the rise from j+1 lands less than a
//   sample before it, else the middle of the segment (a jump).
// Returns false when none applies (a segment that does not step off the baseline, a rise
// without a baseline before it).
bool OnsetNearSegment(const CurvePoints& c, int j, double& t);

}  // namespace delvorin
