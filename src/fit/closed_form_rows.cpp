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

// Ea and Ed at four times (each meaningful only in its own phase), and e^(-K tau) as it is
// (Ea is 1 where K is not above 0).
__attribute__((always_inline)) inline void PhaseExponentials(const LinearCurveForm& f,
                                                             const double* t, double* ea,
                                                             double* ed, double* association) {
  Double4 time{t[0], t[1], t[2], t[3]}, a, d;
  const Double4 tau = time - f.Ts;
  SafeExpLanes(-f.K * tau, a);
  SafeExpLanes(-(f.Kd * (time - f.Te)), d);
  for (int l = 0; l < 4; ++l) {
    ea[l] = f.K > 0 ? a[l] : 1.0;
    ed[l] = d[l];
    association[l] = a[l];
  }
}

// The 1:1 model's start slope at time t: its derivatives by the injection's start (-Start
// Ea during the injection, EndStart Ed after it) and end (EndStop Ed after it) added, as
// the start slopes' own pass adds them.
__attribute__((always_inline)) inline double BindingStartSlope(const BindingSlopes& s,
                                                               const LinearCurveForm& f, double t,
                                                               double association,
                                                               double dissociation) {
  double d[2] = {0, 0};
  if (s.Active && t > f.Ts) {
    if (t <= f.Te) {
      d[0] = -s.Start * association;
    } else {
      d[0] = s.EndStart * dissociation;
      d[1] = s.EndStop * dissociation;
    }
  }
  return d[0] + d[1];
}

}  // namespace

bool HasClosedFormRows(const CurveGradientModel& model) {
  return IsClosedForm(model.Base) && !model.Drift.On;
}

bool HasClosedFormStartSlopes(const CurveGradientModel& model) {
  return HasClosedFormRows(model) && PathOf(model.Base) == EvaluationPath::Binding;
}

DELVORIN_LANE_CLONES
void ClosedFormRows(const CurveGradientModel& model, const double* x, int count,
                    std::span<const int> slot, double* rows, double* slopes) {
  const auto m = static_cast<size_t>(model.Count);
  const LinearCurveForm f = MakeLinearForm(model.Base, model.Slopes, model.Blocks.data(), m);
  const RowWeights w = WeightsOf(f, m);
  const size_t n = slot.size();
  if (!HasClosedFormStartSlopes(model)) slopes = nullptr;
  std::array<double, kMaxCurveBlocks> d{};
  for (int i = 0; i < count; i += 4) {
    double t[4], ea[4], ed[4], association[4];
    for (int l = 0; l < 4; ++l) t[l] = x[std::min(i + l, count - 1)];
    PhaseExponentials(f, t, ea, ed, association);
    for (int l = 0; l < 4 && i + l < count; ++l) {
      if (slopes != nullptr)
        slopes[i + l] = BindingStartSlope(model.Slopes, f, t[l], association[l], ed[l]);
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
