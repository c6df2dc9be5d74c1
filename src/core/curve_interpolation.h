// Linear interpolation of one curve of a slot, held constant beyond its ends.
//
// CurveStore::InterpolateAt finds the segment of each time on its own: from the index the
// curve's sample interval predicts, walking to the segment that holds the time. Where a
// time falls exactly on a sample, the two segments that meet there both hold it, and the
// side the walk comes from decides which of them gives the value (their lines agree at the
// sample only up to rounding). CurveInterpolator gives the same values, bit for bit, to a
// stage that reads one curve at many times in order (the times of another curve): on a
// curve whose times rise strictly it keeps the segment of the last time and moves it, and
// takes the predicted index only to settle a time that falls on a sample; on any other
// curve it asks InterpolateAt.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace delvorin {

class CurveStore;

// The index InterpolateAt starts its walk from, for a time t after the first of n >= 2
// sample times, the first being first: t's place at the curve's sample interval, within
// 0 .. n - 2 (0 without an interval).
int PredictedSegment(double first, double t, double interval, int n);

// Value at t of segment u of the curve (between samples u and u + 1); the value of sample
// u when the two share their time.
inline double SegmentValue(std::span<const double> x, std::span<const double> y, int u, double t) {
  const auto i = static_cast<size_t>(u);
  const double dx = x[i + 1] - x[i];
  if (dx == 0.0) return y[i];
  return y[i] + (y[i + 1] - y[i]) * (t - x[i]) / dx;
}

class CurveInterpolator {
 public:
  // Curve c of slot k as it is now: the slot must not change while the interpolator is used.
  CurveInterpolator(const CurveStore& store, int k, int c);

  // Equal to store.InterpolateAt(k, c, t).
  double At(double t);
  // out[j] = At(t[j]) for every j (out as long as t): the segments are found one time
  // after another, several values in one instruction where the times
  // walk the curve's segments one by one.
  void Values(std::span<const double> t, std::span<double> out);

 private:
  // The segment u with x[u] <= t < x[u + 1], for x[0] < t < x[n - 1], from the last one.
  int Locate(double t);
  // For t on sample u (0 < u < n - 1): whether InterpolateAt walks to it from below and
  // stops on segment u - 1, i.e. whether the index it predicts lies below u.
  bool FromBelow(int u) const;
  // At(t) on a curve whose times rise strictly, once Values has filled fromBelow_.
  double RisingValue(double t);

  const CurveStore& store_;
  int k_ = 0;
  int c_ = 0;
  std::span<const double> x_;
  std::span<const double> y_;
  int n_ = 0;
  double interval_ = 0.0;
  bool rising_ = false;
  int segment_ = 0;
  // FromBelow(u) for every sample of a rising curve (0 for the first), taken by Values.
  std::vector<uint8_t> fromBelow_;
};

}  // namespace delvorin
