// The loop of the exact path's sums over one curve (exact_sums.h), for any evaluation of
// the model four samples at a time: the window's samples in groups of four (the last group
// filled up with its last time, whose extra lanes then add nothing), the drift added, the
// residuals, the sum of squares sample by sample in sample order, and lane-wise sums of
// r d[a] and d[a] d[b]. A model with a faster evaluation of its own plugs it in here and
// gets the general lanes' sums bit for bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "fit/curve_sums.h"
#include "fit/drift_terms.h"
#include "fit/exp_kernel.h"
#include "fit/model_description.h"

namespace delvorin::exact_quads {

inline constexpr size_t kTriangle = kMaxCurveBlocks * (kMaxCurveBlocks + 1) / 2;

// Lane-wise partial sums of r d[a] and of the upper triangle of d[a] d[b].
struct LaneSums {
  std::array<Double4, kMaxCurveBlocks> Gradient{};
  std::array<Double4, kTriangle> Curvature{};
};

// One derivative row per parameter, each a parameter's derivatives at the four times.
using QuadRows = std::array<Double4, kMaxCurveBlocks>;

// The drift at the four times, as AddDrift adds it to one time's value and derivatives.
inline void AddDrift4(const DriftGradient& g, const double* t, Double4& value, QuadRows& rows) {
  if (!g.On) return;
  for (size_t l = 0; l < 4; ++l) {
    if (!(t[l] > g.Start)) continue;
    value[l] += DriftValue(g.Drift, g.Start, t[l]);
    const DriftSlopes s = DriftSlopesAt(g.Drift, g.Start, t[l]);
    if (g.DriftIndex >= 0) rows[static_cast<size_t>(g.DriftIndex)][l] += s.Drift;
    if (g.StartIndex >= 0) rows[static_cast<size_t>(g.StartIndex)][l] += s.Start;
  }
}

// Adds four samples' residuals and derivative rows of m parameters to the lane sums; M,
// when not 0, is m known in advance (the loops then unrolled).
template <size_t M = 0>
inline void AddQuad(const Double4& residual, const QuadRows& rows, size_t m, LaneSums& lanes) {
  if constexpr (M != 0) m = M;
  size_t k = 0;
  for (size_t a = 0; a < m; ++a) {
    lanes.Gradient[a] += residual * rows[a];
    for (size_t b = a; b < m; ++b) lanes.Curvature[k++] += rows[a] * rows[b];
  }
}

inline double Fold(const Double4& v) {
  return ((v[0] + v[1]) + v[2]) + v[3];
}

// Calls quad(times, measured, used) for the window's samples (those at or after
// windowStart) in groups of four, in sample order: times[0..3] and measured[0..3] the
// group's times and responses, `used` of them samples (the last group filled up with its
// last time). Four consecutive samples of the window are passed where they lie, the others
// gathered.
template <typename Quad>
inline void ForWindowQuads(const double* x, const double* y, int count, double windowStart,
                           Quad quad) {
  double times[4], measured[4] = {0, 0, 0, 0};
  int used = 0;
  for (int i = 0; i < count;) {
    if (used == 0 && i + 4 <= count && x[i] >= windowStart && x[i + 1] >= windowStart &&
        x[i + 2] >= windowStart && x[i + 3] >= windowStart) {
      quad(x + i, y + i, 4);
      i += 4;
      continue;
    }
    if (x[i] >= windowStart) {
      times[used] = x[i];
      measured[used] = y[i];
      if (++used == 4) {
        quad(times, measured, 4);
        used = 0;
      }
    }
    ++i;
  }
  if (used == 0) return;
  for (int l = used; l < 4; ++l) times[l] = times[used - 1];
  quad(times, measured, used);
}

// The window's samples four at a time through evaluate(t, value, rows), which puts the
// model's values at the times t[0..3] into value and its derivatives there by the curve's
// parameter a into rows[a]. The sum of squares goes to ss, the products to `lanes`. M: as
// for AddQuad.
template <size_t M = 0, typename Evaluate>
inline void SumWindowQuads(const double* x, const double* y, int count, double windowStart,
                           size_t m, const DriftGradient& drift, double& ss, LaneSums& lanes,
                           Evaluate evaluate) {
  Double4 value;
  QuadRows rows;
  double squares = ss;  // in a register, not stored and read back at every sample
  ForWindowQuads(x, y, count, windowStart, [&](const double* t, const double* measured, int used) {
    evaluate(t, value, rows);
    AddDrift4(drift, t, value, rows);
    Double4 r;
    std::memcpy(&r, measured, sizeof r);
    r -= value;
    // The filling of the last group adds nothing.
    for (int l = used; l < 4; ++l) {
      r[l] = 0;
      for (size_t a = 0; a < m; ++a) rows[a][l] = 0;
    }
    for (int l = 0; l < used; ++l) squares += r[l] * r[l];
    AddQuad<M>(r, rows, m, lanes);
  });
  ss = squares;
}

// Adds the lane sums of the first m parameters and the sum of squares ss to `sums`, whose
// curvature must be symmetric.
inline void AddLaneSums(const LaneSums& lanes, size_t m, double ss, CurveSums& sums) {
  size_t k = 0;
  for (size_t a = 0; a < m; ++a) {
    sums.Gradient[a] += Fold(lanes.Gradient[a]);
    for (size_t b = a; b < m; ++b) {
      const double v = Fold(lanes.Curvature[k++]);
      sums.Curvature[a * m + b] += v;
      if (b != a) sums.Curvature[b * m + a] += v;
    }
  }
  sums.SumOfSquares += ss;
}

}  // namespace delvorin::exact_quads
