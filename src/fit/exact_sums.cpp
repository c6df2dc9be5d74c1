#include "fit/exact_sums.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "fit/drift_term.h"
#include "fit/exp_kernel.h"
#include "fit/fit_status.h"
#include "fit/lane_clones.h"

namespace delvorin {
namespace {

constexpr size_t kTriangle = kMaxCurveBlocks * (kMaxCurveBlocks + 1) / 2;

// Lane-wise partial sums of r d[a] and of the upper triangle of d[a] d[b].
struct LaneSums {
  std::array<Double4, kMaxCurveBlocks> Gradient{};
  std::array<Double4, kTriangle> Curvature{};
};

// The drift at the four times, as AddDrift adds it to one time's value and derivatives.
void AddDrift4(const DriftGradient& g, const double* t, double* value, double* d) {
  if (!g.On) return;
  for (size_t l = 0; l < 4; ++l) {
    if (!(t[l] > g.Start)) continue;
    value[l] += DriftValue(g.Drift, g.Start, t[l]);
    const DriftSlopes s = DriftSlopesAt(g.Drift, g.Start, t[l]);
    if (g.DriftIndex >= 0) d[4 * static_cast<size_t>(g.DriftIndex) + l] += s.Drift;
    if (g.StartIndex >= 0) d[4 * static_cast<size_t>(g.StartIndex) + l] += s.Start;
  }
}

// Adds four samples' residuals r and derivatives d (block-major) to the lane sums.
void AddQuad(const double* r, const double* d, size_t m, LaneSums& lanes) {
  Double4 residual;
  std::memcpy(&residual, r, sizeof residual);
  std::array<Double4, kMaxCurveBlocks> row;
  for (size_t a = 0; a < m; ++a) std::memcpy(&row[a], d + 4 * a, sizeof row[a]);
  size_t k = 0;
  for (size_t a = 0; a < m; ++a) {
    lanes.Gradient[a] += residual * row[a];
    for (size_t b = a; b < m; ++b) lanes.Curvature[k++] += row[a] * row[b];
  }
}

// The samples of the window four at a time (the last group filled up with its last time,
// whose lanes then add nothing): the sum of squares into ss, the products into `lanes`.
DELVORIN_LANE_CLONES
void SumQuads(const CurveGradientModel& model, const double* x, const double* y, int count,
              double windowStart, size_t m, double& ss, LaneSums& lanes) {
  const KineticModelDescription& description = *model.Base.Description;
  const std::span<const int> blocks(model.Blocks.data(), m);
  int index[4];
  double t[4], value[4], r[4];
  std::array<double, 4 * kMaxCurveBlocks> d;
  const auto quad = [&](int used) {
    for (int l = used; l < 4; ++l) t[l] = t[used - 1];
    description.GradientsAt4(model.Base, t, blocks, value, d.data());
    AddDrift4(model.Drift, t, value, d.data());
    for (int l = 0; l < 4; ++l) r[l] = l < used ? y[index[l]] - value[l] : 0.0;
    for (int l = 0; l < used; ++l) ss += r[l] * r[l];
    for (size_t a = 0; a < m; ++a)
      for (int l = used; l < 4; ++l) d[4 * a + static_cast<size_t>(l)] = 0;
    AddQuad(r, d.data(), m, lanes);
  };
  int used = 0;
  for (int i = 0; i < count; ++i) {
    if (!(x[i] >= windowStart)) continue;
    index[used] = i;
    t[used] = x[i];
    if (++used == 4) {
      quad(4);
      used = 0;
    }
  }
  if (used > 0) quad(used);
}

double Fold(const Double4& v) {
  return ((v[0] + v[1]) + v[2]) + v[3];
}

}  // namespace

bool HasExactLanes(const CurveGradientModel& model) {
  const KineticModelDescription* description = model.Base.Description;
  return description != nullptr && description->Path == EvaluationPath::Exact &&
         description->GradientsAt4 != nullptr;
}

int SumExactCurve(const CurveGradientModel& model, const double* x, const double* y, int count,
                  double windowStart, size_t m, CurveSums& sums) {
  m = std::min(m, static_cast<size_t>(model.Count));
  double ss = 0;
  LaneSums lanes;
  SumQuads(model, x, y, count, windowStart, m, ss, lanes);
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
  return FitOk;
}

}  // namespace delvorin
