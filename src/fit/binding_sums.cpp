/*
 * Accumulates the least-squares sums of a 1:1 curve over a window: the sum of squared residuals,
 * the gradient sum r d and the curvature sum d d'. Samples are handled four at a time in vector
 * lanes. SumBindingCurve turns the runtime parameter count into a template instance of
 * SumParameters. That instance loads the existing sums into registers and walks the window's
 * quads, evaluating BindingGradientLanes and transposing its rows by sample. It adds each sample's
 * terms and stores the sums back, so repeated calls add up. HasBindingSums says whether this path
 * applies.
 */
#include "fit/binding_sums.h"

#include <array>
#include <cstring>
#include <utility>

#include "fit/binding_lanes.h"
#include "fit/exact_quads.h"
#include "fit/fit_status.h"
#include "fit/lane_clones.h"

namespace delvorin {
namespace {

// Eight parameters fill exactly two Double4 per sample.
constexpr size_t kLaneParameters = 8;  // two vectors of a sample's derivatives

// Four rows (one parameter's derivatives at the four samples each) regrouped by sample:
// out[l] holds the four parameters' derivatives at sample l.
__attribute__((always_inline)) inline void BySample(const Double4& r0, const Double4& r1,
                                                    const Double4& r2, const Double4& r3,
                                                    std::array<Double4, 4>& out) {
  // A 4x4 transpose in two steps: t0 is r0[0], r1[0], r0[2], r1[2], so out[0] becomes r0[0],
  // r1[0], r2[0], r3[0].
  const Double4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6);
  const Double4 t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
  const Double4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6);
  const Double4 t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
  out[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  out[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  out[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  out[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// The sums of M parameters, each sample's derivatives in (M + 3) / 4 vectors: the
// gradient's sums and each curvature row's in lanes, kept in registers from the first
// sample to the last (the lanes past M sum what they like and are never stored).
template <size_t M>
__attribute__((always_inline)) inline void SumParameters(const CurveGradientModel& model,
                                                         const double* x, const double* y,
                                                         int count, double windowStart,
                                                         CurveSums& sums) {
  constexpr size_t kChunks = (M + 3) / 4;
  std::array<Double4, kChunks> gradient{};
  std::array<std::array<Double4, kChunks>, M> curvature{};
  // The sums already present are loaded so that this window adds to them. Curvature is row-major
  // with stride M.
  for (size_t b = 0; b < M; ++b) {
    gradient[b / 4][b % 4] = sums.Gradient[b];
    for (size_t a = 0; a < M; ++a) curvature[a][b / 4][b % 4] = sums.Curvature[a * M + b];
  }
  BindingRows rows{};  // the rows past M stay 0
  double ss = 0;
  exact_quads::ForWindowQuads(
      x, y, count, windowStart, [&](const double* t, const double* measured, int used) {
        Double4 time, value, r;
        std::memcpy(&time, t, sizeof time);
        BindingGradientLanes(model, time, value, rows);
        std::memcpy(&r, measured, sizeof r);
        // The residual: measured minus model.
        r = r - value;
        std::array<std::array<Double4, 4>, kChunks> bySample;
#pragma GCC unroll 2
        for (size_t c = 0; c < kChunks; ++c)
          BySample(rows[4 * c], rows[4 * c + 1], rows[4 * c + 2], rows[4 * c + 3], bySample[c]);
        // Adds one sample's terms. Each curvature row a is the full row, both triangles, scaled by
        // that sample's derivative by parameter a.
        const auto sample = [&](size_t l) {
          const double rl = r[l];
          ss += rl * rl;
#pragma GCC unroll 2
          for (size_t c = 0; c < kChunks; ++c) gradient[c] += rl * bySample[c][l];
#pragma GCC unroll 8
          for (size_t a = 0; a < M; ++a) {
            // Parameter a's derivative at sample l sits in lane a % 4 of chunk a / 4.
            const double da = bySample[a / 4][l][a % 4];
#pragma GCC unroll 2
            for (size_t c = 0; c < kChunks; ++c) curvature[a][c] += da * bySample[c][l];
          }
        };
        // Only the first `used` samples of a quad are added; a full quad is unrolled.
        if (used == 4) {
          sample(0);
          sample(1);
          sample(2);
          sample(3);
        } else {
          for (int l = 0; l < used; ++l) sample(static_cast<size_t>(l));
        }
      });
  // Only the first M lanes are written back, so the lanes past M never reach the sums.
  for (size_t b = 0; b < M; ++b) {
    sums.Gradient[b] = gradient[b / 4][b % 4];
    for (size_t a = 0; a < M; ++a) sums.Curvature[a * M + b] = curvature[a][b / 4][b % 4];
  }
  sums.SumOfSquares += ss;
}

template <size_t... M>
__attribute__((always_inline)) inline void SumFor(std::index_sequence<M...>,
                                                  const CurveGradientModel& model, const double* x,
                                                  const double* y, int count, double windowStart,
                                                  size_t m, CurveSums& sums) {
  ((m == M + 1 ? SumParameters<M + 1>(model, x, y, count, windowStart, sums) : void()), ...);
}

DELVORIN_LANE_CLONES
void SumLanes(const CurveGradientModel& model, const double* x, const double* y, int count,
              double windowStart, size_t m, CurveSums& sums) {
  SumFor(std::make_index_sequence<kLaneParameters>(), model, x, y, count, windowStart, m, sums);
}

}  // namespace

// m must not exceed model.Count, so every row summed has been written by BindingGradientLanes.
bool HasBindingSums(const CurveGradientModel& model, size_t m) {
  return PathOf(model.Base) == EvaluationPath::Binding && m <= kLaneParameters &&
         m <= static_cast<size_t>(model.Count);
}

int SumBindingCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                    double windowStart, size_t m, CurveSums& sums) {
  // Returns FitOk whatever happened, so the caller checks HasBindingSums first.
  SumLanes(model, x, y, count, windowStart, m, sums);
  return FitOk;
}

}  // namespace delvorin
