#include "fit/binding_sums.h"

#include <array>
#include <cstring>

#include "fit/binding_lanes.h"
#include "fit/exact_quads.h"
#include "fit/fit_status.h"
#include "fit/lane_clones.h"

namespace delvorin {
namespace {

constexpr size_t kLaneParameters = 8;  // two vectors of a sample's derivatives

// Four rows (one parameter's derivatives at the four samples each) regrouped by sample:
// out[l] holds the four parameters' derivatives at sample l.
__attribute__((always_inline)) inline void BySample(const Double4& r0, const Double4& r1,
                                                    const Double4& r2, const Double4& r3,
                                                    std::array<Double4, 4>& out) {
  const Double4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6);
  const Double4 t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
  const Double4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6);
  const Double4 t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
  out[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  out[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  out[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  out[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// The sums with each sample's m <= 4 * Chunks derivatives in Chunks vectors: the gradient's
// sums and each curvature row's in lanes, kept in registers from the first sample to the
// last (the lanes past m sum what they like and are never stored).
template <size_t Chunks>
__attribute__((always_inline)) inline void SumChunks(const CurveGradientModel& model,
                                                     const double* x, const double* y, int count,
                                                     double windowStart, size_t m,
                                                     CurveSums& sums) {
  constexpr size_t kRows = 4 * Chunks;
  std::array<Double4, Chunks> gradient{};
  std::array<std::array<Double4, Chunks>, kRows> curvature{};
  for (size_t b = 0; b < m; ++b) {
    gradient[b / 4][b % 4] = sums.Gradient[b];
    for (size_t a = 0; a < m; ++a) curvature[a][b / 4][b % 4] = sums.Curvature[a * m + b];
  }
  BindingRows rows{};  // the rows past m stay 0
  double ss = 0;
  exact_quads::ForWindowQuads(
      x, y, count, windowStart, [&](const double* t, const double* measured, int used) {
        Double4 time, value, r;
        std::memcpy(&time, t, sizeof time);
        BindingGradientLanes(model, time, value, rows);
        std::memcpy(&r, measured, sizeof r);
        r = r - value;
        std::array<std::array<Double4, 4>, Chunks> bySample;
        for (size_t c = 0; c < Chunks; ++c)
          BySample(rows[4 * c], rows[4 * c + 1], rows[4 * c + 2], rows[4 * c + 3], bySample[c]);
        for (int l = 0; l < used; ++l) {
          const double rl = r[l];
          ss += rl * rl;
          for (size_t c = 0; c < Chunks; ++c) gradient[c] += rl * bySample[c][l];
          for (size_t a = 0; a < m; ++a) {
            const double da = bySample[a / 4][l][a % 4];
            for (size_t c = 0; c < Chunks; ++c) curvature[a][c] += da * bySample[c][l];
          }
        }
      });
  for (size_t b = 0; b < m; ++b) {
    sums.Gradient[b] = gradient[b / 4][b % 4];
    for (size_t a = 0; a < m; ++a) sums.Curvature[a * m + b] = curvature[a][b / 4][b % 4];
  }
  sums.SumOfSquares += ss;
}

DELVORIN_LANE_CLONES
void SumLanes(const CurveGradientModel& model, const double* x, const double* y, int count,
              double windowStart, size_t m, CurveSums& sums) {
  if (m <= 4) {
    SumChunks<1>(model, x, y, count, windowStart, m, sums);
  } else {
    SumChunks<2>(model, x, y, count, windowStart, m, sums);
  }
}

}  // namespace

bool HasBindingSums(const CurveGradientModel& model, size_t m) {
  return PathOf(model.Base) == EvaluationPath::Binding && m <= kLaneParameters &&
         m <= static_cast<size_t>(model.Count);
}

int SumBindingCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                    double windowStart, size_t m, CurveSums& sums) {
  SumLanes(model, x, y, count, windowStart, m, sums);
  return FitOk;
}

}  // namespace delvorin
