// Where between two samples an injection starts. A binding curve that rises within a
// sample interval puts its last baseline point on the baseline (the zero line of zeroed
// data) and its first risen point somewhere up the rise: the line through the baseline
// point meets the zero line at that point itself, up to a whole sample before the rise and
// half a sample on average. The rise that follows carries the missing information: traced
// back from its foot along its own curvature (an exponential approach to equilibrium), it
// meets the baseline where the injection began. Only a bend that the next point confirms
// is followed: the bulk ramp at the start of a real injection bends the rise too, where
// the ramp ends, and read as an approach to equilibrium it puts the start late; noise
// alone bends three points either way. A straight line through the first two risen
// points places the ramp. A jump that the rise after it does not explain (the bulk step of
// a reference curve) could have happened anywhere in its sample interval: its middle is
// right on average.
#pragma once

#include <span>

namespace delvorin {

// A curve's visible points in time order.
struct CurvePoints {
  std::span<const double> x;
  std::span<const double> y;
};

// The time where the rise starting at point p, traced back through points p, p+1 and
// p+2, meets response 0. It is traced as a straight line through p and p+1 unless it
// bends like an approach to equilibrium: evenly spaced, slowing by a steady factor
// between 0.3 and 1, the bend larger than `noise` and point p+3 (when there is one)
// on the same approach within the noise. Returns false when the rise is flat.
bool RiseMeetsZero(const CurvePoints& c, int p, double noise, double& t);

// The baseline before point j: the straight line through up to twenty points before it, and
// how far from it a point must lie to be off it (three times the noise of those points,
// from their successive differences). With fewer than three points the zero line, noise 0.
struct Baseline {
  double At = 0, LevelAtJ = 0, Slope = 0, Noise = 0;
  bool Fitted = false;  // from at least three points
  double operator()(double x) const { return LevelAtJ + Slope * (x - At); }
};
Baseline BaselineBefore(const CurvePoints& c, int j);

// The injection start at the steepest segment j (points j and j+1). The rise is followed
// back from j+1 to its foot k, the first point off the baseline of the points before it,
// and read against that baseline:
// - the rise traced back from point k, where it lands between points k-1 and k;
// - where it lands before point k-1, the rise traced back from point k-1 (begun before
//   it, or steeper at first than after k, as a short bulk ramp), kept between points k-2
//   and k; unless the step onto point k is a jump: the rise after it flat within the
//   noise or less than a fifth of that step;
// - else (a jump) the middle of the segment k-1, k.
// Returns false when none applies (a segment that does not step off the baseline, a rise
// without a baseline of three points before it).
bool OnsetNearSegment(const CurvePoints& c, int j, double& t);

}  // namespace delvorin
