#include "fit/closed_form_rows.h"

#include <algorithm>
#include <array>

#include "fit/exp_kernel.h"
#include "fit/gradient_kernels.h"
#include "fit/lane_clones.h"
#include "fit/safe_exp.h"

namespace delvorin {
namespace {

// Per block, the weights of the phase functions: during the injection of 1 - Ea, Ea and
// tau Ea, after it of Ed and (te - t) Ed.
struct RowWeights {
  std::array<std::array<double, 3>, kMaxCurveBlocks> During{};
  std::array<std::array<double, 2>, kMaxCurveBlocks> After{};
};

RowWeights WeightsOf(const LinearCurveForm& f, size_t m) {
  RowWeights w;
  for (size_t a = 0; a < m; ++a) {
    w.During[a] = {f.A[a] + f.D[a], f.C[a] + f.D[a], f.B[a]};
    w.After[a] = {f.E[a], f.F[a]};
  }
  return w;
}

// Ea and Ed at four times (each meaningful only in its own phase).
DELVORIN_LANE_CLONES
void PhaseExponentials(const LinearCurveForm& f, const double* t, double* ea, double* ed) {
  Double4 time{t[0], t[1], t[2], t[3]}, a, d;
  const Double4 tau = time - f.Ts;
  SafeExpLanes(-f.K * tau, a);
  SafeExpLanes(-(f.Kd * (time - f.Te)), d);
  for (int l = 0; l < 4; ++l) {
    ea[l] = f.K > 0 ? a[l] : 1.0;
    ed[l] = d[l];
  }
}

}  // namespace

bool HasClosedFormRows(const CurveGradientModel& model) {
  return IsClosedForm(model.Base) && !model.Drift.On;
}

void ClosedFormRows(const CurveGradientModel& model, const double* x, int count,
                    std::span<const int> slot, double* rows) {
  const auto m = static_cast<size_t>(model.Count);
  const LinearCurveForm f = MakeLinearForm(model.Base, model.Slopes, model.Blocks.data(), m);
  const RowWeights w = WeightsOf(f, m);
  const size_t n = slot.size();
  std::array<double, kMaxCurveBlocks> d{};
  for (int i = 0; i < count; i += 4) {
    double t[4], ea[4], ed[4];
    for (int l = 0; l < 4; ++l) t[l] = x[std::min(i + l, count - 1)];
    PhaseExponentials(f, t, ea, ed);
    for (int l = 0; l < 4 && i + l < count; ++l) {
      const double u = f.Kd * (t[l] - f.Te);
      if (t[l] <= f.Ts) {
        std::fill(d.begin(), d.begin() + static_cast<long>(m), 0.0);
      } else if (t[l] <= f.Te) {
        const double om = 1 - ea[l], tauEa = (t[l] - f.Ts) * ea[l];
        for (size_t a = 0; a < m; ++a)
          d[a] = w.During[a][0] * om + w.During[a][1] * ea[l] + w.During[a][2] * tauEa;
      } else if (u >= -f.DecayLimit && u <= f.DecayLimit) {
        const double late = (f.Te - t[l]) * ed[l];
        for (size_t a = 0; a < m; ++a) d[a] = w.After[a][0] * ed[l] + w.After[a][1] * late;
      } else {
        double value = 0;
        CurveGradientAt(model, t[l], value, d.data());
      }
      double* row = rows + static_cast<size_t>(i + l) * n;
      for (size_t j = 0; j < n; ++j)
        if (slot[j] >= 0 && static_cast<size_t>(slot[j]) < m)
          row[j] = d[static_cast<size_t>(slot[j])];
    }
  }
}

}  // namespace delvorin
