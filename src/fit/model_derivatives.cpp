/*
 * Derivatives of a curve's model value with respect to chosen parameter blocks, at one time or at
 * groups of four times. PrepareCurveGradient must run first: it prepares the base model and the
 * drift, and, for models without their own derivatives, a lowered and a raised copy per block. The
 * gradient functions then pick by evaluation path: the model's own four-lane gradients, the
 * binding lanes, per-point formulas, or central differences of the neighbour models' values, whose
 * W values start from the base model's. Drift is added after the model on each path.
 * ModelDerivatives does all of this for one time and writes into the fit parameters.
 */
#include "fit/model_derivatives.h"

#include <algorithm>
#include <cmath>

#include "fit/binding_lanes.h"
#include "fit/fit_status.h"
#include "fit/gradient_kernels.h"
#include "fit/model_lanes.h"
#include "fit/safe_exp.h"

namespace delvorin {
namespace {

// The values and derivatives at 4 * quads times, worked out at sixteen (the last time
// repeated). The base model's W values come first; the W of each moved model then starts
// from the base model's at the same time.
int MassTransportGradient(const CurveGradientModel& model, const double* times, int quads,
                          double* value, double* d, const KnownModelValues* known) {
  constexpr size_t kTimes = 16;
  // quads is clamped to 1..4. Lanes past the used times repeat the last time, so all sixteen are
  // evaluated, but only the first `used` results are copied out.
  const auto used = static_cast<size_t>(4 * std::clamp(quads, 1, 4));
  std::array<double, kTimes> t{}, base{}, baseW{}, baseX{};
  for (size_t k = 0; k < kTimes; ++k) t[k] = times[std::min(k, used - 1)];
  bool wFailed = false;
  // Values already known, with their W and X, are copied instead of recomputed.
  if (known != nullptr) {
    for (size_t k = 0; k < kTimes; ++k) {
      const size_t from = std::min(k, used - 1);
      base[k] = known->Value[from];
      baseW[k] = known->W[from];
      baseX[k] = known->X[from];
    }
  } else {
    std::array<ModelAtFourTimes, 4> items;
    for (size_t g = 0; g < 4; ++g) {
      const size_t o = 4 * g;
      items[g] = {&model.Base, t.data() + o, base.data() + o, baseW.data() + o, baseX.data() + o};
    }
    ModelValuesAtMany(items, wFailed);
  }
  std::copy_n(base.begin(), used, value);
  // Both neighbours of every parameter that is not the bulk jump.
  std::array<double, kTimes * kMaxCurveBlocks> high{}, low{};
  // Each block adds at most two neighbours, each spanning four groups of four times, hence eight
  // items per block.
  std::array<ModelAtFourTimes, 8 * kMaxCurveBlocks> items;
  size_t count = 0;
  // The moved models' arguments and W follow from the base model's where they can.
  MovedModelStarts16 starts;
  const bool fromBase = !wFailed && PrepareMovedModelStarts16(model.Base, t.data(), baseW.data(),
                                                              baseX.data(), starts);
  // Three ways are tried in order: from the shared starts through the block's argument shift; then
  // from the base W and X; otherwise the values are queued four times at a time, with the base W
  // and X as start values, and evaluated together below.
  const auto neighbour = [&](const ModelTerms& terms, const ArgumentShift& shift, double* out) {
    if (fromBase && MassTransportValuesMoved16(terms, shift, starts, out)) return;
    if (MassTransportValuesNear16(terms, t.data(), baseW.data(), baseX.data(), out)) return;
    for (size_t o = 0; o < kTimes; o += 4) {
      items[count++] = {&terms,  t.data() + o,     out + o,         nullptr,
                        nullptr, baseW.data() + o, baseX.data() + o};
    }
  };
  for (size_t i = 0; i < static_cast<size_t>(model.Count); ++i) {
    // Jump blocks take their derivative from the injection window below, and a zero span (drift
    // blocks, or a zero step) gives 0, so neither needs neighbours.
    if (model.Blocks[i] == BlockJump || model.InverseSpan[i] == 0) continue;
    neighbour(model.High[i], model.HighShift[i], high.data() + i * kTimes);
    neighbour(model.Low[i], model.LowShift[i], low.data() + i * kTimes);
  }
  // wFailed is the same flag the base evaluation used, and a set flag makes the result FitWFailed.
  ModelValuesAtMany(std::span(items).first(count), wFailed);
  const double ts = model.Base.V[BlockStart], te = model.Base.V[BlockStop];
  const auto m = static_cast<size_t>(kMaxCurveBlocks);
  for (size_t s = 0; s < static_cast<size_t>(model.Count); ++s) {
    for (size_t k = 0; k < used; ++k) {
      // d holds one row of kMaxCurveBlocks entries per time, while high and low hold sixteen times
      // per block.
      double& out = d[k * m + s];
      if (model.Blocks[s] == BlockJump) {
        // The jump's derivative is 1 inside the window start < t <= stop and 0 elsewhere.
        out = t[k] > ts && t[k] <= te ? 1 : 0;
      } else if (model.InverseSpan[s] == 0) {
        out = 0;
      } else {
        const size_t at = s * kTimes + k;
        // Central difference. With a value of 1 and a step of 0.01, the span is 0.02 and
        // InverseSpan is 50; a rate at 0.005 is lowered only to 0, giving a span of 0.015.
        out = (high[at] - low[at]) * model.InverseSpan[s];
      }
    }
  }
  return wFailed ? FitWFailed : FitOk;
}

// One time: the four-time evaluation with the time in every lane, so that a sample gives
// the same numbers alone and among others.
int MassTransportGradient(const CurveGradientModel& model, double t, double& value, double* d) {
  const double times[4] = {t, t, t, t};
  double values[4];
  std::array<double, 4 * kMaxCurveBlocks> d4{};
  const int status = MassTransportGradient(model, times, 1, values, d4.data(), nullptr);
  value = values[0];
  // Only the first row, the derivatives at the first time, is copied.
  std::copy_n(d4.data(), model.Count, d);
  return status;
}

}  // namespace

int CurveGradientAtQuads(const CurveGradientModel& model, const double* t, int quads, double* value,
                         double* d, const KnownModelValues* known) {
  // Models that are neither closed-form nor on the exact path take the finite-difference
  // evaluation; only this branch uses known.
  if (!IsClosedForm(model.Base) && PathOf(model.Base) != EvaluationPath::Exact) {
    const int status = MassTransportGradient(model, t, quads, value, d, known);
    for (int k = 0; k < 4 * quads; ++k)
      AddDrift(model.Drift, t[k], value[k], d + k * kMaxCurveBlocks);
    return status;
  }
  if (const KineticModelDescription* m = model.Base.Description;
      m != nullptr && m->Path == EvaluationPath::Exact && m->GradientsAt4 != nullptr) {
    // The model's own lanes: CurveGradientAt's numbers, four times at a time.
    const auto count = static_cast<size_t>(model.Count);
    const auto blocks = std::span(model.Blocks).first(count);
    std::array<double, 4 * kMaxCurveBlocks> lanes;
    for (int q = 0; q < quads; ++q) {
      const int o = 4 * q;
      m->GradientsAt4(model.Base, t + o, blocks, value + o, lanes.data());
      for (int k = o; k < o + 4; ++k) {
        double* dk = d + k * kMaxCurveBlocks;
        // lanes hold four times per block, block by block; here they are transposed into d's rows,
        // one row per time.
        for (size_t i = 0; i < count; ++i) dk[i] = lanes[4 * i + static_cast<size_t>(k - o)];
        AddDrift(model.Drift, t[k], value[k], dk);
      }
    }
    return FitOk;
  }
  if (PathOf(model.Base) == EvaluationPath::Binding) {
    BindingGradientsAtQuads(model, t, quads, value, d);
    return FitOk;
  }
  int status = FitOk;
  for (int k = 0; k < 4 * quads; ++k) {
    const int s = CurveGradientAt(model, t[k], value[k], d + k * kMaxCurveBlocks);
    // The first status other than FitOk is kept, while every time is still evaluated.
    if (status == FitOk) status = s;
  }
  return status;
}

int CurveGradientAt4(const CurveGradientModel& model, const double* t, double* value, double* d) {
  return CurveGradientAtQuads(model, t, 1, value, d);
}

int PrepareCurveGradient(const TCurveKinetics& record, std::span<const int> blocks,
                         std::span<const double> steps, CurveGradientModel& model,
                         const StepSchedule* schedule) {
  model.Base = PrepareModel(record, schedule);
  model.Drift = TakeDrift(model.Base.V, blocks);
  if (PathOf(model.Base) == EvaluationPath::Binding) model.Slopes = MakeBindingSlopes(model.Base);
  // Blocks beyond the capacity of model.Blocks are dropped; steps is read with the same index as
  // blocks.
  model.Count = static_cast<int>(std::min(blocks.size(), model.Blocks.size()));
  std::copy_n(blocks.begin(), model.Count, model.Blocks.begin());
  // Models without a description and closed-form models return here without neighbour models, as
  // do exact-path models just below.
  if (model.Base.Description == nullptr || IsClosedForm(model.Base)) return FitOk;
  if (model.Base.Status == FitMathError) return FitMathError;
  if (PathOf(model.Base) == EvaluationPath::Exact) return FitOk;  // its own derivatives
  for (size_t i = 0; i < static_cast<size_t>(model.Count); ++i) {
    const int block = model.Blocks[i];
    if (block == BlockJump || block == BlockDrift) {  // their derivatives are exact
      model.InverseSpan[i] = 0;
      continue;
    }
    const auto b = static_cast<size_t>(block);
    std::array<double, kBlockCount> values = model.Base.V;
    double low = values[b] - steps[i];
    const double high = values[b] + steps[i];
    // A rate is never moved below 0, so its difference becomes one-sided near zero.
    if (KindOfBlock(block) == KindRate && low < 0) low = 0;
    model.InverseSpan[i] = high == low ? 0 : 1 / (high - low);
    values[b] = low;
    model.Low[i] = PrepareModel(model.Base.Model, values);
    values[b] = high;
    model.High[i] = PrepareModel(model.Base.Model, values);
    if (model.Low[i].Status == FitMathError || model.High[i].Status == FitMathError) {
      return FitMathError;
    }
    // The shifts relate each neighbour's arguments to the base model's, for
    // MassTransportValuesMoved16.
    model.LowShift[i] = MakeArgumentShift(model.Base, model.Low[i]);
    model.HighShift[i] = MakeArgumentShift(model.Base, model.High[i]);
  }
  return FitOk;
}

namespace {

// CurveGradientAt without the drift.
int ModelGradientAt(const CurveGradientModel& model, double t, double& value, double* d) {
  BlockGradient g;
  // A record without a model gives a value of 0 and derivatives of 0.
  if (model.Base.Description == nullptr) {
    value = 0;
    g.fill(0);
  } else if (PathOf(model.Base) == EvaluationPath::Dissociation) {
    DissociationPoint(model.Base, t, value, g);
  } else if (PathOf(model.Base) == EvaluationPath::Binding) {
    BindingPoint(model.Base, model.Slopes, t, value, g);
  } else if (PathOf(model.Base) == EvaluationPath::Exact) {
    // Clearing g makes any block that GradientAt does not write read as 0.
    g.fill(0);
    model.Base.Description->GradientAt(model.Base, t, value, g);
  } else {
    // The mass-transport overload writes d itself, one entry per listed block.
    return MassTransportGradient(model, t, value, d);
  }
  for (int i = 0; i < model.Count; ++i) {
    // g is indexed by block, while d is indexed by position in model.Blocks.
    d[i] = g[static_cast<size_t>(model.Blocks[static_cast<size_t>(i)])];
  }
  return FitOk;
}

}  // namespace

int CurveGradientAt(const CurveGradientModel& model, double t, double& value, double* d) {
  const int status = ModelGradientAt(model, t, value, d);
  // Drift is added whatever status the model returned.
  AddDrift(model.Drift, t, value, d);
  return status;
}

int ModelDerivatives(std::span<FitParam> params, int curve, const TCurveKinetics& record, double t,
                     const StepSchedule* schedule) {
  // The distinct blocks that some parameter moves in this curve's model, each with the step
  // of the first such parameter.
  std::array<int, kMaxCurveBlocks> blocks{};
  std::array<double, kMaxCurveBlocks> steps{};
  size_t count = 0;
  const auto listed = [&](int block) {
    return static_cast<size_t>(std::find(blocks.begin(), blocks.begin() + count, block) -
                               blocks.begin());
  };
  for (FitParam& param : params) {
    // Every derivative is reset, so parameters that do not act on this curve, or are not
    // collected, end at 0.
    param.Derivative = 0;
    if (!HasModel(record) || !ActsOnCurve(param, curve, record)) continue;
    if (param.Parameter < BlockKm || param.Parameter >= kBlockCount) continue;
    // A repeated block keeps the first parameter's step; once kMaxCurveBlocks blocks are listed,
    // further blocks are skipped.
    if (listed(param.Parameter) < count || count == blocks.size()) continue;
    blocks[count] = param.Parameter;
    steps[count] = param.Step;
    ++count;
  }
  if (count == 0) return FitOk;
  CurveGradientModel model;
  const int prepared = PrepareCurveGradient(record, std::span(blocks).first(count),
                                            std::span(steps).first(count), model, schedule);
  // When preparation fails, every derivative stays 0.
  if (prepared != FitOk) return prepared;
  double value = 0;
  std::array<double, kMaxCurveBlocks> d{};
  const int status = CurveGradientAt(model, t, value, d.data());
  for (FitParam& param : params) {
    if (!HasModel(record) || !ActsOnCurve(param, curve, record)) continue;
    const size_t i = listed(param.Parameter);
    // Parameters that move the same block receive the same derivative.
    if (i < count) param.Derivative = d[i];
  }
  return status;
}

}  // namespace delvorin
