#include "fit/model_derivatives.h"

#include <algorithm>
#include <cmath>

#include "fit/fit_status.h"
#include "fit/gradient_kernels.h"
#include "fit/safe_exp.h"

namespace delvorin {
namespace {

int MassTransportGradient(const CurveGradientModel& model, double t, double& value, double* d) {
  bool wFailed = false;
  value = ModelValueAt(model.Base, t, wFailed);
  const bool association = t > model.Base.V[BlockStart] && t <= model.Base.V[BlockStop];
  for (int i = 0; i < model.Count; ++i) {
    const auto s = static_cast<size_t>(i);
    if (model.Blocks[s] == BlockJump) {
      d[i] = association ? 1 : 0;
      continue;
    }
    if (model.InverseSpan[s] == 0) {
      d[i] = 0;
      continue;
    }
    const double high = ModelValueAt(model.High[s], t, wFailed);
    const double low = ModelValueAt(model.Low[s], t, wFailed);
    d[i] = (high - low) * model.InverseSpan[s];
  }
  return wFailed ? FitWFailed : FitOk;
}

// The values and derivatives at 4 * quads times.
int MassTransportGradient(const CurveGradientModel& model, const double* t, int quads,
                          double* value, double* d, const double* known) {
  // The base model and both neighbours of every parameter that is not the bulk jump, at
  // every four times, their W values all together.
  constexpr size_t kMaxQuads = 4;
  const auto q = static_cast<size_t>(std::clamp(quads, 1, static_cast<int>(kMaxQuads)));
  const size_t m = static_cast<size_t>(kMaxCurveBlocks);
  std::array<ModelAtFourTimes, (1 + 2 * kMaxCurveBlocks) * kMaxQuads> items;
  std::array<double, 4 * kMaxQuads * kMaxCurveBlocks> high{}, low{};
  size_t count = 0;
  for (size_t g = 0; g < q; ++g) {
    const double* times = t + 4 * g;
    if (known == nullptr) items[count++] = {&model.Base, times, value + 4 * g};
    for (size_t i = 0; i < static_cast<size_t>(model.Count); ++i) {
      if (model.Blocks[i] == BlockJump || model.InverseSpan[i] == 0) continue;
      const size_t at = (i * kMaxQuads + g) * 4;
      items[count++] = {&model.High[i], times, high.data() + at};
      items[count++] = {&model.Low[i], times, low.data() + at};
    }
  }
  bool wFailed = false;
  if (known != nullptr) std::copy_n(known, 4 * q, value);
  ModelValuesAtMany(std::span(items).first(count), wFailed);
  const double ts = model.Base.V[BlockStart], te = model.Base.V[BlockStop];
  for (size_t s = 0; s < static_cast<size_t>(model.Count); ++s) {
    for (size_t k = 0; k < 4 * q; ++k) {
      double& out = d[k * m + s];
      if (model.Blocks[s] == BlockJump) {
        out = t[k] > ts && t[k] <= te ? 1 : 0;
      } else if (model.InverseSpan[s] == 0) {
        out = 0;
      } else {
        const size_t at = s * kMaxQuads * 4 + k;
        out = (high[at] - low[at]) * model.InverseSpan[s];
      }
    }
  }
  return wFailed ? FitWFailed : FitOk;
}

}  // namespace

int CurveGradientAtQuads(const CurveGradientModel& model, const double* t, int quads, double* value,
                         double* d, const double* known) {
  if (model.Base.Model == ModelMassTransport) {
    return MassTransportGradient(model, t, quads, value, d, known);
  }
  int status = FitOk;
  for (int k = 0; k < 4 * quads; ++k) {
    const int s = CurveGradientAt(model, t[k], value[k], d + k * kMaxCurveBlocks);
    if (status == FitOk) status = s;
  }
  return status;
}

int CurveGradientAt4(const CurveGradientModel& model, const double* t, double* value, double* d) {
  return CurveGradientAtQuads(model, t, 1, value, d);
}

int PrepareCurveGradient(const TCurveKinetics& record, std::span<const int> blocks,
                         std::span<const double> steps, CurveGradientModel& model) {
  model.Base = PrepareModel(record);
  if (model.Base.Model == ModelBinding) model.Slopes = MakeBindingSlopes(model.Base);
  model.Count = static_cast<int>(std::min(blocks.size(), model.Blocks.size()));
  std::copy_n(blocks.begin(), model.Count, model.Blocks.begin());
  if (model.Base.Model != ModelMassTransport) return FitOk;
  if (model.Base.Status == FitMathError) return FitMathError;
  for (size_t i = 0; i < static_cast<size_t>(model.Count); ++i) {
    const int block = model.Blocks[i];
    if (block == BlockJump) continue;
    const auto b = static_cast<size_t>(block);
    std::array<double, kBlockCount> values = model.Base.V;
    double low = values[b] - steps[i];
    const double high = values[b] + steps[i];
    if (KindOfBlock(block) == KindRate && low < 0) low = 0;
    model.InverseSpan[i] = high == low ? 0 : 1 / (high - low);
    values[b] = low;
    model.Low[i] = PrepareModel(ModelMassTransport, values);
    values[b] = high;
    model.High[i] = PrepareModel(ModelMassTransport, values);
    if (model.Low[i].Status == FitMathError || model.High[i].Status == FitMathError) {
      return FitMathError;
    }
  }
  return FitOk;
}

int CurveGradientAt(const CurveGradientModel& model, double t, double& value, double* d) {
  BlockGradient g;
  switch (model.Base.Model) {
    case ModelDissociation:
      DissociationPoint(model.Base, t, value, g);
      break;
    case ModelBinding:
      BindingPoint(model.Base, model.Slopes, t, value, g);
      break;
    case ModelMassTransport:
      return MassTransportGradient(model, t, value, d);
    default:
      value = 0;
      g.fill(0);
  }
  for (int i = 0; i < model.Count; ++i) {
    d[i] = g[static_cast<size_t>(model.Blocks[static_cast<size_t>(i)])];
  }
  return FitOk;
}

int ModelDerivatives(std::span<FitParam> params, int curve, const TCurveKinetics& record,
                     double t) {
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
    param.Derivative = 0;
    if (!HasModel(record) || !ActsOnCurve(param, curve, record)) continue;
    if (param.Parameter < BlockKm || param.Parameter > BlockA0) continue;
    if (listed(param.Parameter) < count) continue;
    blocks[count] = param.Parameter;
    steps[count] = param.Step;
    ++count;
  }
  if (count == 0) return FitOk;
  CurveGradientModel model;
  const int prepared = PrepareCurveGradient(record, std::span(blocks).first(count),
                                            std::span(steps).first(count), model);
  if (prepared != FitOk) return prepared;
  double value = 0;
  std::array<double, kMaxCurveBlocks> d{};
  const int status = CurveGradientAt(model, t, value, d.data());
  for (FitParam& param : params) {
    if (!HasModel(record) || !ActsOnCurve(param, curve, record)) continue;
    const size_t i = listed(param.Parameter);
    if (i < count) param.Derivative = d[i];
  }
  return status;
}

}  // namespace delvorin
