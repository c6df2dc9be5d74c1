#include "fit/closed_form_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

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

// The one exponential each of four times needs: e^(-K tau) in the injection (t <= te) and
// Ed after it, each lane the scalar SafeExp of its own exponent. `association` and `ed` both
// hold it, each meaningful in its own phase only; Ea is 1 where K is not above 0.
__attribute__((always_inline)) inline void PhaseExponentials(const LinearCurveForm& f,
                                                             const Double4& time, Double4& ea,
                                                             Double4& ed, Double4& association) {
  const Double4 tau = time - f.Ts;
  const Double4 rise = -f.K * tau, decay = -(f.Kd * (time - f.Te));
  SafeExpLanes(time <= f.Te ? rise : decay, association);
  ed = association;
  const Double4 one = {1.0, 1.0, 1.0, 1.0};
  ea = f.K > 0 ? association : one;
}

}  // namespace

bool HasClosedFormRows(const CurveGradientModel& model) {
  return IsClosedForm(model.Base) && !model.Drift.On;
}

bool HasClosedFormStartSlopes(const CurveGradientModel& model) {
  return HasClosedFormRows(model) && PathOf(model.Base) == EvaluationPath::Binding;
}

DELVORIN_LANE_CLONES
bool ClosedFormRows(const CurveGradientModel& model, const double* x, int count,
                    std::span<const int> slot, double* rows, double* slopes, double* values) {
  const auto m = static_cast<size_t>(model.Count);
  const LinearCurveForm f = MakeLinearForm(model.Base, model.Slopes, model.Blocks.data(), m);
  const RowWeights w = WeightsOf(f, m);
  const size_t n = slot.size();
  if (!HasClosedFormStartSlopes(model)) slopes = nullptr;
  // The 1:1 model's values from the same exponentials, as ClosedFormValues4 takes them
  // (its association exponent is the form's where K is what the form keeps).
  const ModelTerms& terms = model.Base;
  if (!HasClosedFormStartSlopes(model) || !(f.K == terms.K)) values = nullptr;
  // The columns that take a derivative, and the block each takes.
  std::vector<size_t> column, block;
  for (size_t j = 0; j < n; ++j)
    if (slot[j] >= 0 && static_cast<size_t>(slot[j]) < m) {
      column.push_back(j);
      block.push_back(static_cast<size_t>(slot[j]));
    }
  const size_t taken = column.size();
  const Double4 zero = {};
  // Each block's derivative at the four times, every lane by the scalar expressions of its
  // phase; a lane whose decay exponent the model clamps takes the general kernel.
  std::array<Double4, kMaxCurveBlocks> d{};
  std::array<double, kMaxCurveBlocks> general{};
  for (int i = 0; i < count; i += 4) {
    double t[4];
    for (int l = 0; l < 4; ++l) t[l] = x[std::min(i + l, count - 1)];
    const Double4 time = {t[0], t[1], t[2], t[3]};
    Double4 ea, ed, association;
    PhaseExponentials(f, time, ea, ed, association);
    const Double4 om = 1 - ea, tauEa = (time - f.Ts) * ea, late = (f.Te - time) * ed;
    const Double4 u = f.Kd * (time - f.Te);
    const auto before = time <= f.Ts, during = time <= f.Te;
    const auto decays = (u >= -f.DecayLimit) & (u <= f.DecayLimit);
    if (values != nullptr) {
      const double jump = terms.V[BlockJump];
      Double4 inside = {jump, jump, jump, jump}, outside = zero;
      if (terms.Binds) {
        inside = jump + terms.Plateau * (1 - association);
        outside = terms.Re * ed;
      }
      const Double4 value = before ? zero : (during ? inside : outside);
      if (i + 4 <= count) {
        std::memcpy(values + i, &value, sizeof value);
      } else {
        for (int l = 0; i + l < count; ++l) values[i + l] = value[l];
      }
    }
    for (size_t a = 0; a < m; ++a) {
      const Double4 inside = w.During[a][0] * om + w.During[a][1] * ea + w.During[a][2] * tauEa;
      const Double4 outside = w.After[a][0] * ed + w.After[a][1] * late;
      d[a] = before ? zero : (during ? inside : outside);
    }
    if (slopes != nullptr) {
      // The derivatives by the injection's start (-Start Ea during it, EndStart Ed after it) and
      // end (EndStop Ed after it) added, the start slopes' own pass's numbers in each lane.
      const BindingSlopes& s = model.Slopes;
      Double4 start = zero, stop = zero;
      if (s.Active) {
        const auto begun = time > f.Ts;
        start = begun ? (during ? -s.Start * association : s.EndStart * ed) : zero;
        stop = begun ? (during ? zero : s.EndStop * ed) : zero;
      }
      const Double4 slope = start + stop;
      if (i + 4 <= count) {
        std::memcpy(slopes + i, &slope, sizeof slope);
      } else {
        for (int l = 0; i + l < count; ++l) slopes[i + l] = slope[l];
      }
    }
    for (int l = 0; l < 4 && i + l < count; ++l) {
      double* row = rows + static_cast<size_t>(i + l) * n;
      if (before[l] == 0 && during[l] == 0 && decays[l] == 0) {
        double value = 0;
        CurveGradientAt(model, t[l], value, general.data());
        for (size_t c = 0; c < taken; ++c) row[column[c]] = general[block[c]];
        continue;
      }
      for (size_t c = 0; c < taken; ++c) row[column[c]] = d[block[c]][l];
    }
  }
  return values != nullptr;
}

}  // namespace delvorin
