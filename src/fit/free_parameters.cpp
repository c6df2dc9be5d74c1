#include "fit/free_parameters.h"

#include <algorithm>
#include <array>

#include "fit/drift_terms.h"
#include "fit/model_description.h"
#include "fit/step_jumps.h"

namespace delvorin {
bool FollowsOtherCurve(const TCurveKinetics& record, int block, int curve, size_t recordCount) {
  const ParameterBlock& b = record.Block(block);
  return b.Linked != 0 && b.LinkTarget != curve && b.LinkTarget >= 0 &&
         static_cast<size_t>(b.LinkTarget) < recordCount;
}

namespace {

// Whether the record's parameter is free and its own.
bool FreeHere(const TCurveKinetics& record, int block, int curve, size_t recordCount) {
  return record.Block(block).Fit != 0 && !FollowsOtherCurve(record, block, curve, recordCount);
}

// Calls add(parameter) for each parameter of the record's model, then for its drift and,
// for a model that binds, the bulk jumps of the injection steps after the first.
template <class Add>
void ForEachParameter(const KineticModelDescription& model, Add add) {
  for (const ModelParameter& entry : model.Parameters) add(entry);
  add(kDriftParameter);
  if (!model.Binds) return;
  for (const ModelParameter& entry : StepJumpParameters()) add(entry);
}

}  // namespace

double StepScheduleShift(const KineticCurves& curves, int record, int target) {
  const StepSchedule* own = curves.StepsOf(record);
  const StepSchedule* theirs = curves.StepsOf(target);
  if (own == nullptr || theirs == nullptr) return 0;
  return own->Steps[0].Start - theirs->Steps[0].Start;
}

bool HasFreeParameter(const TCurveKinetics& record, int curve, size_t recordCount) {
  const KineticModelDescription* model = ModelOf(record);
  if (model == nullptr) return false;
  bool any = false;
  ForEachParameter(*model, [&](const ModelParameter& p) {
    any = any || FreeHere(record, p.Block, curve, recordCount);
  });
  return any;
}

std::vector<FitParam> BuildFreeParameterTable(int first, int last, const KineticCurves& curves,
                                              std::span<TCurveKinetics> records,
                                              const FitControl& control) {
  std::vector<FitParam> table;
  for (int k = first; k <= last; ++k) {
    if (!curves.Includes(k)) continue;
    const int curve = curves.RecordOf[static_cast<size_t>(k)];
    TCurveKinetics& record = records[static_cast<size_t>(curve)];
    const KineticModelDescription* model = ModelOf(record);
    if (model == nullptr) continue;
    ForEachParameter(*model, [&](const ModelParameter& entry) {
      ParameterBlock& block = record.Block(entry.Block);
      if (!FreeHere(record, entry.Block, curve, records.size())) return;
      FitParam param;
      param.Value = &block.Value;
      param.Sd = &block.Sd;
      param.Saved = block.Value;
      param.Step = DerivativeStepOfKind(entry.Kind, block.Value, control);
      param.Parameter = entry.Block;
      param.Curve = curve;
      param.Kind = entry.Kind;
      table.push_back(param);
    });
  }
  return table;
}

void PropagateLinks(int first, int last, const KineticCurves& curves,
                    std::span<TCurveKinetics> records) {
  for (int k = first; k <= last; ++k) {
    if (!curves.Includes(k)) continue;
    const int curve = curves.RecordOf[static_cast<size_t>(k)];
    TCurveKinetics& record = records[static_cast<size_t>(curve)];
    for (int b = 0; b < kBlockCount; ++b) {
      if (!FollowsOtherCurve(record, b, curve, records.size())) continue;
      const int target = record.Block(b).LinkTarget;
      record.Block(b).Value = records[static_cast<size_t>(target)].Value(b);
      if (b == BlockStart) record.Block(b).Value += StepScheduleShift(curves, curve, target);
    }
  }
}

double SteppedValue(int kind, double value, double step, const FitControl& control) {
  switch (kind) {
    case KindRate:
      return std::max(0.0, std::min(value + step, control.RateLimit));
    case KindTime:
      return value + std::clamp(step, -kMaxTimeStep, kMaxTimeStep);
    case KindCapacity:
      // A surface binds no less than nothing: a negative capacity is no result.
      return std::max(0.0, value + step);
    default:
      return value + step;
  }
}

bool StepMeetsBound(int kind, double value, double step) {
  return kind == KindRate && value + step < 0;
}

double ShortenedValue(int kind, double value, double step, const FitControl& control) {
  // Short of the bound the rate or capacity keeps a tenth of its value: one at 0 can take a
  // model into a corner it does not leave (a two-state model whose kd is 0 no longer sees kf
  // and kr; with Rmax at 0 no rate acts). Nor does one grow more than tenfold in a step: from
  // a poor start the first steps are far too long.
  const bool bounded = kind == KindRate || kind == KindCapacity;
  if (!bounded || !(value > 0)) return SteppedValue(kind, value, step, control);
  const double taken = std::clamp(value + step, 0.1 * value, 10 * value) - value;
  return SteppedValue(kind, value, taken, control);
}

}  // namespace delvorin
