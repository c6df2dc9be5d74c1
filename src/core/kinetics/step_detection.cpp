#include "core/kinetics/step_detection.h"

#include <algorithm>
#include <cmath>

#include "fit/injection_steps.h"

namespace delvorin {

namespace {

// A change between samples is an edge when it is this many noise sds...
constexpr double kEdgeNoise = 6.0;
// ... and this share of the largest change of the curve (a noise-free curve has no sd).
constexpr double kEdgeShare = 0.02;
// ... and three times the data's resolution (the smallest change between samples that is
// not 0: a response written with one decimal has no noise below it).
constexpr double kEdgeResolution = 3.0;
// Runs of edge changes of one sense this few samples apart are one edge. The gap and the
// windows below grow with the number of samples, so that they span as long a time in a
// densely sampled curve (where an injection edge ramps over many samples).
constexpr int kEdgeGap = 3;
// The levels before and after an edge: the median of this many points, the after level
// taken this many points past the edge (past a spike or the bulk ramp's end).
constexpr int kLevelPoints = 5;
constexpr int kLevelSkip = 2;
// A step lasts at least three samples and this share of the curve's time span: shorter
// ones are the glitches of valve switches.
constexpr double kLeastStepShare = 0.005;
// An edge changes the level by this many noise sds and this share of the curve's range.
constexpr double kLevelNoise = 4.0;
constexpr double kLevelShare = 0.01;
// The steepest change of an edge is sought among its first few.
constexpr int kEdgeSpan = 5;

double At(std::span<const double> v, int i) {
  return v[static_cast<size_t>(i)];
}

double MedianOfSteps(std::vector<double> v) {
  if (v.empty()) return 0;
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// An edge: the changes of segments First..Last (of one sense), Sign +1 up, -1 down.
struct Edge {
  int First = 0;
  int Last = 0;
  int Sign = 1;
  int Steepest = 0;  // among its first kEdgeSpan segments
};

struct CurveScale {
  double Noise = 0;      // sd of one point, from the spread of the changes
  double Threshold = 0;  // an edge change exceeds this
  double Range = 0;
  int Gap = kEdgeGap;
  int LevelPoints = kLevelPoints;
  int LevelSkip = kLevelSkip;
};

CurveScale ScaleOf(const CurvePoints& c, const std::vector<double>& d) {
  CurveScale s;
  std::vector<double> spread;
  double largest = 0, resolution = 0;
  for (double v : d) {
    largest = std::max(largest, std::abs(v));
    if (v != 0 && (resolution == 0 || std::abs(v) < resolution)) resolution = std::abs(v);
  }
  const double middle = MedianOfSteps(d);
  for (double v : d) spread.push_back(std::abs(v - middle));
  // The median absolute deviation as an sd, of a difference of two points.
  const double sdOfChange = 1.4826 * MedianOfSteps(spread);
  s.Noise = sdOfChange / std::sqrt(2.0);
  s.Threshold =
      std::max({kEdgeNoise * sdOfChange, kEdgeShare * largest, kEdgeResolution * resolution});
  const int n = static_cast<int>(c.y.size());
  s.Gap = std::max(kEdgeGap, n / 1000);
  s.LevelPoints = std::max(kLevelPoints, n / 100);
  s.LevelSkip = std::max(kLevelSkip, n / 1000);
  const auto [lo, hi] = std::minmax_element(c.y.begin(), c.y.end());
  s.Range = *hi - *lo;
  return s;
}

std::vector<Edge> EdgesOf(const std::vector<double>& d, const CurveScale& scale) {
  const double threshold = scale.Threshold;
  std::vector<Edge> edges;
  const int n = static_cast<int>(d.size());
  for (int j = 0; j < n; ++j) {
    const double v = d[static_cast<size_t>(j)];
    if (!(std::abs(v) > threshold)) continue;
    const int sign = v > 0 ? 1 : -1;
    if (!edges.empty() && edges.back().Sign == sign && j - edges.back().Last <= scale.Gap) {
      edges.back().Last = j;
      continue;
    }
    edges.push_back({j, j, sign, j});
  }
  for (Edge& e : edges) {
    const int last = std::min(e.Last, e.First + kEdgeSpan - 1);
    for (int j = e.First; j <= last; ++j)
      if (e.Sign * d[static_cast<size_t>(j)] > e.Sign * d[static_cast<size_t>(e.Steepest)])
        e.Steepest = j;
  }
  return edges;
}

// Whether the level after the edge differs from the level before it in the edge's sense.
bool MovesLevel(const CurvePoints& c, const Edge& e, const CurveScale& s) {
  const int n = static_cast<int>(c.y.size());
  std::vector<double> before, after;
  for (int i = std::max(0, e.First - s.LevelPoints + 1); i <= e.First; ++i)
    before.push_back(At(c.y, i));
  const int from = std::min(n - 1, e.Last + 1 + s.LevelSkip);
  for (int i = from; i < std::min(n, from + s.LevelPoints); ++i) after.push_back(At(c.y, i));
  const double change = e.Sign * (MedianOfSteps(after) - MedianOfSteps(before));
  return change > std::max(kLevelNoise * s.Noise, kLevelShare * s.Range);
}

// The time of an edge, between its samples as the alignment places an injection start.
double EdgeTime(const CurvePoints& c, const Edge& e) {
  double t = 0;
  if (OnsetNearSegment(c, e.Steepest, t)) return t;
  return 0.5 * (At(c.x, e.Steepest) + At(c.x, e.Steepest + 1));
}

// The changes between samples; one across a gap in the data (three sample intervals or
// more: samples lost) is no edge, and counts as none.
std::vector<double> ChangesOf(const CurvePoints& c) {
  std::vector<double> d, dx;
  for (size_t j = 0; j + 1 < c.y.size(); ++j) dx.push_back(c.x[j + 1] - c.x[j]);
  const double interval = MedianOfSteps(dx);
  for (size_t j = 0; j + 1 < c.y.size(); ++j)
    d.push_back(dx[j] < 3 * interval ? c.y[j + 1] - c.y[j] : 0.0);
  return d;
}

}  // namespace

std::vector<FoundStep> FindResponseSteps(const CurvePoints& c) {
  std::vector<FoundStep> steps;
  const size_t n = std::min(c.x.size(), c.y.size());
  if (n < 10) return steps;
  const CurvePoints points{c.x.first(n), c.y.first(n)};
  const std::vector<double> d = ChangesOf(points);
  const CurveScale scale = ScaleOf(points, d);
  const double span = points.x.back() - points.x.front();
  const double least = std::max(kLeastStepShare * span, 3 * span / static_cast<double>(n - 1));
  bool open = false;
  FoundStep step;
  for (const Edge& e : EdgesOf(d, scale)) {
    if (!MovesLevel(points, e, scale)) continue;
    if (e.Sign > 0 && !open) {
      step.Start = EdgeTime(points, e);
      open = true;
    } else if (e.Sign < 0 && open) {
      // A fall too soon after the start is a glitch of the injection's start.
      step.End = EdgeTime(points, e);
      if (step.End - step.Start < least) continue;
      open = false;
      steps.push_back(step);
      if (static_cast<int>(steps.size()) == kMaxSteps) break;
    }
  }
  return steps;
}

int FirstStepSegment(const CurvePoints& c, int steepest) {
  const size_t n = std::min(c.x.size(), c.y.size());
  if (n < 3 || steepest < 0 || static_cast<size_t>(steepest) + 1 >= n) return steepest;
  const CurvePoints points{c.x.first(n), c.y.first(n)};
  const std::vector<double> d = ChangesOf(points);
  const CurveScale scale = ScaleOf(points, d);
  const int sign = d[static_cast<size_t>(steepest)] < 0 ? -1 : 1;
  for (const Edge& e : EdgesOf(d, scale)) {
    if (e.First > steepest) break;
    if (e.Sign == sign && MovesLevel(points, e, scale)) return e.Steepest;
  }
  return steepest;
}

}  // namespace delvorin
