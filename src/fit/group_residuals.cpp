#include "fit/group_residuals.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "fit/closed_form_rows.h"
#include "fit/fit_status.h"
#include "fit/free_parameters.h"
#include "fit/kinetic_model.h"
#include "fit/model_derivatives.h"
#include "fit/model_description.h"
#include "fit/safe_exp.h"
#include "fit/stepped_model.h"

namespace delvorin {
namespace {

// The fitting window of a record starts at the injection start, for the dissociation-only
// model at its end.
double WindowStart(const TCurveKinetics& record) {
  const KineticModelDescription* model = ModelOf(record);
  return record.Value(model != nullptr ? model->FitFrom() : BlockStart);
}

// The step of a central difference of the model with respect to one parameter.
double DifferenceStep(const FitParam& param) {
  const double v = std::fabs(*param.Value);
  switch (param.Kind) {
    case KindRate:
      return v > 0 ? 1e-4 * v : 1e-12;
    case KindTime:
      return 1e-3;
    default:
      return 1e-4 * std::max(v, 1.0);
  }
}

// The first sample of a curve's fitting window.
int WindowBegin(const TCurveKinetics& record, const double* x, int count) {
  int begin = 0;
  const double start = WindowStart(record);
  while (begin < count && !(x[begin] >= start)) ++begin;
  return begin;
}

// The model of `record` at `count` samples with the injection moved by `shift`.
std::vector<double> ShiftedModel(TCurveKinetics record, double shift, int count, const double* x,
                                 const StepSchedule* steps) {
  record.Block(BlockStart).Value += shift;
  record.Block(BlockStop).Value += shift;
  std::vector<double> model(static_cast<size_t>(count), 0);
  EvaluateModel(record, count, x, model.data(), steps);
  return model;
}

// Small against a sample interval, large against rounding of the model's values: the step
// of the start slopes' central differences.
constexpr double kStartStep = 1e-3;

// The start slopes of `count` samples by central differences of the model with the
// injection moved by kStartStep either way.
void DifferenceSlopes(const TCurveKinetics& record, const double* x, int count,
                      const StepSchedule* steps, double* slope) {
  const std::vector<double> late = ShiftedModel(record, kStartStep, count, x, steps);
  const std::vector<double> early = ShiftedModel(record, -kStartStep, count, x, steps);
  for (size_t i = 0; i < late.size(); ++i) slope[i] = (late[i] - early[i]) / (2 * kStartStep);
}

// The 1:1 model's start slopes, its derivatives by the injection's start and end (and the
// drift's share of them) added, four samples at a time: the numbers CurveGradientAt gives
// for those two blocks, without the other parameters' derivatives. Each exponential is the
// scalar SafeExp's, bit for bit.
void BindingStartSlopes(const CurveGradientModel& model, const double* x, int count,
                        double* slope) {
  const ModelTerms& m = model.Base;
  const BindingSlopes& s = model.Slopes;
  const double ts = m.V[BlockStart], te = m.V[BlockStop], kd = m.V[BlockKd];
  for (int i = 0; i < count; i += 4) {
    Double4 t, association, dissociation;
    for (int l = 0; l < 4; ++l) t[l] = x[std::min(i + l, count - 1)];
    SafeExpLanes(-m.K * (t - ts), association);
    SafeExpLanes(-kd * (t - te), dissociation);
    for (int l = 0; l < 4 && i + l < count; ++l) {
      double d[2] = {0, 0}, value = 0;
      if (s.Active && t[l] > ts) {
        if (t[l] <= te) {
          d[0] = -s.Start * association[l];
        } else {
          d[0] = s.EndStart * dissociation[l];
          d[1] = s.EndStop * dissociation[l];
        }
      }
      AddDrift(model.Drift, t[l], value, d);
      slope[i + l] = d[0] + d[1];
    }
  }
}

// The samples within two steps of the injection's start or end take the central
// differences of the start slopes.
void DifferenceSlopesAtPhases(const TCurveKinetics& record, const double* x, int count,
                              double* slope) {
  const double ts = record.Value(BlockStart), te = record.Value(BlockStop);
  for (int i = 0; i < count; ++i)
    if (std::fabs(x[i] - ts) <= 2 * kStartStep || std::fabs(x[i] - te) <= 2 * kStartStep)
      DifferenceSlopes(record, x + i, 1, nullptr, slope + i);
}

// The start slopes from the model's own derivatives by the injection's start and end, where
// the model has them (the closed forms and the exact path, over one injection): their sum
// is the slope of the injection moved as a whole. The few samples within two steps of the
// start or end keep the central differences, whose moved models fall on either side of the
// change of phase there (a jump, a kink) where the derivatives see one side only; elsewhere
// the two agree but for the differences' truncation, (k step)^2 / 6 relative. False where
// the model has no derivatives of its own.
bool OwnStartSlopes(const TCurveKinetics& record, const StepSchedule* steps, const double* x,
                    int count, CurveGradientModel& model, double* slope) {
  const KineticModelDescription* description = ModelOf(record);
  if (description == nullptr || steps != nullptr) return false;
  const bool exact = description->Path == EvaluationPath::Exact && description->Has(BlockStart) &&
                     description->Has(BlockStop);
  if (!description->ClosedForm() && !exact) return false;
  const std::array<int, 2> blocks{BlockStart, BlockStop};
  const std::array<double, 2> stepsOfBlocks{kStartStep, kStartStep};
  if (PrepareCurveGradient(record, blocks, stepsOfBlocks, model) != FitOk) return false;
  std::array<double, 4 * kMaxCurveBlocks> d{};
  if (PathOf(model.Base) == EvaluationPath::Binding) {
    BindingStartSlopes(model, x, count, slope);
  } else {
    for (int i = 0; i < count; i += 4) {
      double t[4], value[4];
      for (int l = 0; l < 4; ++l) t[l] = x[std::min(i + l, count - 1)];
      if (CurveGradientAt4(model, t, value, d.data()) != FitOk) return false;
      for (int l = 0; l < 4 && i + l < count; ++l) {
        const double* dl = d.data() + static_cast<size_t>(l) * kMaxCurveBlocks;
        slope[i + l] = dl[0] + dl[1];
      }
    }
  }
  DifferenceSlopesAtPhases(record, x, count, slope);
  return true;
}

// The start slopes of one curve: its model's own where it has them, central differences
// otherwise.
void CurveStartSlopes(const TCurveKinetics& record, const StepSchedule* steps, const double* x,
                      int count, CurveGradientModel& model, double* slope) {
  if (!OwnStartSlopes(record, steps, x, count, model, slope))
    DifferenceSlopes(record, x, count, steps, slope);
}

// Whether the curve at position k is evaluated across injection steps.
bool SteppedCurve(const KineticCurves& curves, int k, const TCurveKinetics& record) {
  return HasSteppedForm(record.ModelType) &&
         curves.StepsOf(curves.RecordOf[static_cast<size_t>(k)]) != nullptr;
}

// Calls visit(k, record, x, count, begin) for each included curve of positions first..last
// that has a model, begin the first sample of its fitting window.
template <class Visit>
void ForEachFittedCurve(int first, int last, const KineticCurves& curves,
                        std::span<TCurveKinetics> records, Visit visit) {
  for (int k = first; k <= last; ++k) {
    if (!curves.Includes(k)) continue;
    const TCurveKinetics& record =
        records[static_cast<size_t>(curves.RecordOf[static_cast<size_t>(k)])];
    if (!HasModel(record)) continue;
    const double* x = curves.XOf(k);
    const int count = curves.PointCount[static_cast<size_t>(k)];
    visit(k, record, x, count, WindowBegin(record, x, count));
  }
}

// Whether the derivatives of every modelled curve of the group are the model's own: the
// exact path's, across injection steps, or the closed forms' analytic ones. A free injection
// time keeps the central differences on a closed form: its step of a thousandth of a second
// sees the model's jump at a sample that lies on the injection's start or end, where the
// analytic derivative of either side does not.
bool ExactGroup(int first, int last, const KineticCurves& curves, std::span<TCurveKinetics> records,
                std::span<const FitParam> params) {
  const bool times = std::any_of(params.begin(), params.end(),
                                 [](const FitParam& p) { return p.Kind == KindTime; });
  bool exact = true;
  ForEachFittedCurve(first, last, curves, records,
                     [&](int k, const TCurveKinetics& record, const double*, int, int) {
                       const KineticModelDescription* model = ModelOf(record);
                       exact = exact &&
                               (model->Path == EvaluationPath::Exact ||
                                (model->ClosedForm() && !times) || SteppedCurve(curves, k, record));
                     });
  return exact;
}

// Whether the curve's start slopes are the sum of its exact-path model's own derivatives by
// the injection's start and end (OwnStartSlopes' case for that path).
bool ExactStartSlopes(const TCurveKinetics& record, const StepSchedule* steps) {
  const KineticModelDescription* description = ModelOf(record);
  return description != nullptr && steps == nullptr && description->Path == EvaluationPath::Exact &&
         description->Has(BlockStart) && description->Has(BlockStop);
}

// Adds the injection's start and end to the first m of `blocks` where they are not among
// them (m grows) and returns their places; {-1, -1} when there is no room for them.
std::array<int, 2> AddPhaseBlocks(std::array<int, kMaxCurveBlocks>& blocks, size_t& m) {
  std::array<int, 2> places{-1, -1};
  size_t grown = m;
  for (size_t p = 0; p < 2; ++p) {
    const int block = p == 0 ? BlockStart : BlockStop;
    const auto* at = std::find(blocks.begin(), blocks.begin() + grown, block);
    if (at == blocks.begin() + grown) {
      if (grown == blocks.size()) return {-1, -1};
      blocks[grown++] = block;
    }
    places[p] =
        static_cast<int>(std::find(blocks.begin(), blocks.begin() + grown, block) - blocks.begin());
  }
  m = grown;
  return places;
}

// Appends one curve's residuals, measured minus `model` over its window from `begin`, to
// `out` with their split, chi-square taking them in sample order.
void AddCurveResiduals(const TCurveKinetics& record, const double* x, const double* y, int begin,
                       const std::vector<double>& model, const StepSchedule* steps, int status,
                       GroupResiduals& out) {
  if (status != 0 && out.Status == 0) out.Status = status;
  size_t split = 0;
  const double stop = InjectionEnd(record, steps);
  while (split < model.size() && !(x[static_cast<size_t>(begin) + split] >= stop)) ++split;
  out.Split.push_back(split);
  std::vector<double>& r = out.Curves.emplace_back(model.size());
  // The sum in a register: written to `out` after each residual, it would wait on the store.
  double chiSquare = out.ChiSquare;
  for (size_t i = 0; i < model.size(); ++i) {
    r[i] = y[static_cast<size_t>(begin) + i] - model[i];
    chiSquare += r[i] * r[i];
  }
  out.ChiSquare = chiSquare;
}

// GroupJacobian from the models' own derivatives: each curve's model prepared once, then
// its value and derivatives at every sample of its window; with `slopes`, GroupStartSlopes
// as well, the 1:1 model's from the exponentials of its derivatives; with `residuals`,
// ComputeGroupResiduals too, from the values of the same pass where it gives them (the 1:1
// model's closed form, a model's own lanes), by an evaluation of the model otherwise.
std::vector<std::vector<double>> ExactJacobian(int first, int last, const KineticCurves& curves,
                                               std::span<TCurveKinetics> records,
                                               std::span<const FitParam> params,
                                               std::vector<std::vector<double>>* slopes = nullptr,
                                               GroupResiduals* residuals = nullptr) {
  const size_t n = params.size();
  std::vector<std::vector<double>> jac;
  // One model for every curve, prepared anew for each as the fit does (a fresh one per
  // curve would clear some 48 kB each time).
  CurveGradientModel model;
  std::vector<double> values;
  std::vector<size_t> columns, places;
  ForEachFittedCurve(
      first, last, curves, records,
      [&](int k, const TCurveKinetics& record, const double* x, int count, int begin) {
        const int curve = curves.RecordOf[static_cast<size_t>(k)];
        const auto samples = static_cast<size_t>(count - begin);
        std::array<int, kMaxCurveBlocks> blocks{};
        std::array<double, kMaxCurveBlocks> steps{};
        std::vector<int> slot(n, -1);  // each parameter's place among the blocks
        size_t m = 0;
        for (size_t j = 0; j < n; ++j) {
          if (!ActsOnCurve(params[j], curve, record)) continue;
          const auto* at = std::find(blocks.begin(), blocks.begin() + m, params[j].Parameter);
          if (at == blocks.begin() + m && m < blocks.size()) blocks[m++] = params[j].Parameter;
          slot[j] = static_cast<int>(
              std::find(blocks.begin(), blocks.begin() + m, params[j].Parameter) - blocks.begin());
        }
        // The columns that take a derivative, and the block of each.
        columns.clear();
        places.clear();
        for (size_t j = 0; j < n; ++j)
          if (slot[j] >= 0 && static_cast<size_t>(slot[j]) < m) {
            columns.push_back(j);
            places.push_back(static_cast<size_t>(slot[j]));
          }
        std::vector<double>& rows = jac.emplace_back(samples * n, 0.0);
        double* slope = nullptr;
        if (slopes != nullptr) slope = slopes->emplace_back(samples).data();
        double* value = nullptr;
        if (residuals != nullptr) {
          values.assign(samples, 0);
          value = values.data();
        }
        const StepSchedule* schedule = curves.StepsOf(curve);
        // The start slopes of a curve whose derivatives do not give them.
        const auto ownSlopes = [&] {
          if (slope != nullptr)
            CurveStartSlopes(record, schedule, x + begin, count - begin, model, slope);
        };
        // The derivatives (and the start slopes); true where the model's values came too.
        const auto derive = [&]() -> bool {
          // The exact path's start slopes come from the same evaluations as the
          // derivatives: the model is asked for its derivatives by the injection's start and
          // end beside the free parameters' (the drift adds its share to the start's as it
          // does for the two alone, and nothing to the other columns).
          std::array<int, 2> phaseSlots{-1, -1};
          if (m > 0 && slope != nullptr && ExactStartSlopes(record, schedule))
            phaseSlots = AddPhaseBlocks(blocks, m);
          const bool slopesBeside = phaseSlots[0] >= 0;
          if (m == 0 || PrepareCurveGradient(record, std::span(blocks).first(m),
                                             std::span(steps).first(m), model, schedule) != FitOk) {
            ownSlopes();
            return false;
          }
          if (HasClosedFormRows(model)) {
            const bool together =
                slope != nullptr && schedule == nullptr && HasClosedFormStartSlopes(model);
            // A model that failed to prepare evaluates to zeros: its values are not the rows'.
            const bool valuesToo = schedule == nullptr && model.Base.Status != FitMathError;
            const bool valued =
                ClosedFormRows(model, x + begin, count - begin, slot, rows.data(),
                               together ? slope : nullptr, valuesToo ? value : nullptr);
            if (together)
              DifferenceSlopesAtPhases(record, x + begin, count - begin, slope);
            else
              ownSlopes();
            return valued;
          }
          // Four samples at a time (the last group filled up with its last time), the
          // numbers of one sample at a time.
          std::array<double, 4 * kMaxCurveBlocks> d{};
          const KineticModelDescription* description = model.Base.Description;
          if (!model.Drift.On && PathOf(model.Base) == EvaluationPath::Exact &&
              description->GradientsAt4 != nullptr && description->ValuesAt4 != nullptr) {
            // The model's own lanes as CurveGradientAt4 takes them, read where they lie; their
            // values are those of the model's own value lanes, which EvaluateModel takes.
            const auto blocksOfModel =
                std::span(model.Blocks).first(static_cast<size_t>(model.Count));
            for (int i = begin; i < count; i += 4) {
              double t[4], quad[4];
              for (int l = 0; l < 4; ++l) t[l] = x[std::min(i + l, count - 1)];
              description->GradientsAt4(model.Base, t, blocksOfModel, quad, d.data());
              for (int l = 0; l < 4 && i + l < count; ++l) {
                const auto at = static_cast<size_t>(i + l - begin), lane = static_cast<size_t>(l);
                double* row = rows.data() + at * n;
                for (size_t c = 0; c < columns.size(); ++c)
                  row[columns[c]] = d[4 * places[c] + lane];
                if (slopesBeside)
                  slope[at] = d[4 * static_cast<size_t>(phaseSlots[0]) + lane] +
                              d[4 * static_cast<size_t>(phaseSlots[1]) + lane];
                if (value != nullptr) value[at] = quad[l];
              }
            }
            if (slopesBeside)
              DifferenceSlopesAtPhases(record, x + begin, count - begin, slope);
            else
              ownSlopes();
            return schedule == nullptr;
          }
          bool evaluated = true;
          for (int i = begin; i < count; i += 4) {
            double t[4], quad[4];
            for (int l = 0; l < 4; ++l) t[l] = x[std::min(i + l, count - 1)];
            evaluated = CurveGradientAt4(model, t, quad, d.data()) == FitOk && evaluated;
            for (int l = 0; l < 4 && i + l < count; ++l) {
              const double* dl = d.data() + static_cast<size_t>(l) * kMaxCurveBlocks;
              double* row = rows.data() + static_cast<size_t>(i + l - begin) * n;
              for (size_t c = 0; c < columns.size(); ++c) row[columns[c]] = dl[places[c]];
              if (slopesBeside) slope[i + l - begin] = dl[phaseSlots[0]] + dl[phaseSlots[1]];
            }
          }
          if (slopesBeside && evaluated)
            DifferenceSlopesAtPhases(record, x + begin, count - begin, slope);
          else
            ownSlopes();
          return false;
        };
        const bool valued = derive();
        if (residuals == nullptr) return;
        int status = 0;
        if (!valued)
          status = EvaluateModel(record, count - begin, x + begin, values.data(), schedule);
        AddCurveResiduals(record, x, curves.YOf(k), begin, values, schedule, status, *residuals);
      });
  return jac;
}

// The residuals of ComputeGroupResiduals alone, into `out` (one vector per curve, resized
// to the curve's window), for the many evaluations of the central differences: no sum, no
// split and no allocation once the vectors have their sizes.
void FillResiduals(int first, int last, const KineticCurves& curves,
                   std::span<TCurveKinetics> records, std::vector<std::vector<double>>& out) {
  PropagateLinks(first, last, curves, records);
  size_t c = 0;
  ForEachFittedCurve(
      first, last, curves, records,
      [&](int k, const TCurveKinetics& record, const double* x, int count, int begin) {
        if (c == out.size()) out.emplace_back();
        std::vector<double>& r = out[c++];
        r.assign(static_cast<size_t>(count - begin), 0);
        EvaluateModel(record, count - begin, x + begin, r.data());
        const double* y = curves.YOf(k) + begin;
        for (size_t i = 0; i < r.size(); ++i) r[i] = y[i] - r[i];
      });
}

}  // namespace

GroupResiduals ComputeGroupResiduals(int first, int last, const KineticCurves& curves,
                                     std::span<TCurveKinetics> records) {
  GroupResiduals out;
  PropagateLinks(first, last, curves, records);
  std::vector<double> model;
  ForEachFittedCurve(
      first, last, curves, records,
      [&](int k, const TCurveKinetics& record, const double* x, int count, int begin) {
        const double* y = curves.YOf(k);
        model.assign(static_cast<size_t>(count - begin), 0);
        const StepSchedule* steps = curves.StepsOf(curves.RecordOf[static_cast<size_t>(k)]);
        const int status = EvaluateModel(record, count - begin, x + begin, model.data(), steps);
        AddCurveResiduals(record, x, y, begin, model, steps, status, out);
      });
  return out;
}

std::vector<std::vector<double>> GroupJacobian(int first, int last, const KineticCurves& curves,
                                               std::span<TCurveKinetics> records,
                                               std::span<const FitParam> params,
                                               const FitControl& control) {
  if (ExactGroup(first, last, curves, records, params)) {
    PropagateLinks(first, last, curves, records);
    return ExactJacobian(first, last, curves, records, params);
  }
  std::vector<std::vector<double>> up, down;
  FillResiduals(first, last, curves, records, up);
  const size_t n = params.size();
  std::vector<std::vector<double>> jac(up.size());
  for (size_t c = 0; c < jac.size(); ++c) jac[c].assign(up[c].size() * n, 0);
  for (size_t j = 0; j < n; ++j) {
    double* value = params[j].Value;
    const double saved = *value;
    const double h = DifferenceStep(params[j]);
    // A rate at or near 0 takes a one-sided difference: the model does not exist below it.
    const double low = params[j].Kind == KindRate ? std::max(0.0, saved - h) : saved - h;
    const double high =
        params[j].Kind == KindRate ? std::min(control.RateLimit, saved + h) : saved + h;
    *value = high;
    FillResiduals(first, last, curves, records, up);
    *value = low;
    FillResiduals(first, last, curves, records, down);
    *value = saved;
    const double width = high - low;
    if (!(width > 0)) continue;
    for (size_t c = 0; c < jac.size(); ++c) {
      for (size_t i = 0; i < up[c].size(); ++i) {
        // Residuals fall where the model rises.
        jac[c][i * n + j] = (down[c][i] - up[c][i]) / width;
      }
    }
  }
  PropagateLinks(first, last, curves, records);
  return jac;
}

std::vector<std::vector<double>> GroupStartSlopes(int first, int last, const KineticCurves& curves,
                                                  std::span<TCurveKinetics> records) {
  PropagateLinks(first, last, curves, records);
  std::vector<std::vector<double>> slopes;
  CurveGradientModel model;  // prepared anew for each curve
  ForEachFittedCurve(
      first, last, curves, records,
      [&](int k, const TCurveKinetics& record, const double* x, int count, int begin) {
        const StepSchedule* steps = curves.StepsOf(curves.RecordOf[static_cast<size_t>(k)]);
        std::vector<double>& slope = slopes.emplace_back(static_cast<size_t>(count - begin));
        CurveStartSlopes(record, steps, x + begin, count - begin, model, slope.data());
      });
  return slopes;
}

GroupDerivatives GroupJacobianAndStartSlopes(int first, int last, const KineticCurves& curves,
                                             std::span<TCurveKinetics> records,
                                             std::span<const FitParam> params,
                                             const FitControl& control) {
  GroupDerivatives out;
  if (ExactGroup(first, last, curves, records, params)) {
    PropagateLinks(first, last, curves, records);
    out.Jacobian = ExactJacobian(first, last, curves, records, params, &out.StartSlopes);
    return out;
  }
  out.Jacobian = GroupJacobian(first, last, curves, records, params, control);
  out.StartSlopes = GroupStartSlopes(first, last, curves, records);
  return out;
}

size_t GroupWindowSamples(int first, int last, const KineticCurves& curves,
                          std::span<TCurveKinetics> records) {
  PropagateLinks(first, last, curves, records);
  size_t samples = 0;
  ForEachFittedCurve(first, last, curves, records,
                     [&](int, const TCurveKinetics&, const double*, int count, int begin) {
                       samples += static_cast<size_t>(count - begin);
                     });
  return samples;
}

GroupFitAtMinimum GroupResidualsAndDerivatives(int first, int last, const KineticCurves& curves,
                                               std::span<TCurveKinetics> records,
                                               std::span<const FitParam> params,
                                               const FitControl& control) {
  GroupFitAtMinimum out;
  PropagateLinks(first, last, curves, records);
  if (!ExactGroup(first, last, curves, records, params)) {
    out.Residuals = ComputeGroupResiduals(first, last, curves, records);
    out.Derivatives = GroupJacobianAndStartSlopes(first, last, curves, records, params, control);
    return out;
  }
  out.Derivatives.Jacobian = ExactJacobian(first, last, curves, records, params,
                                           &out.Derivatives.StartSlopes, &out.Residuals);
  return out;
}

}  // namespace delvorin
