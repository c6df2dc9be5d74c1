#include "core/plot/kinetic_model_source.h"

#include "core/kinetics/curve_model.h"
#include "core/kinetics/kinetics_steps.h"

namespace delvorin {

namespace {

const TCurveKinetics* RecordOf(const std::vector<TCurveKinetics>* records, int raw) {
  if (records == nullptr || raw < 0 || static_cast<size_t>(raw) >= records->size()) return nullptr;
  return &(*records)[static_cast<size_t>(raw)];
}

}  // namespace

TCurveKinetics RecordForDrawing(const TCurveKinetics& record, const ModelParameters& model) {
  TCurveKinetics drawn = record;
  drawn.ModelType = model.Type;
  drawn.Block(BlockStart).Value = model.InjectionStart;
  drawn.Block(BlockStop).Value = model.InjectionEnd;
  drawn.Block(BlockA0).Value = model.A0;
  drawn.Block(BlockRmax).Value = model.Rmax;
  // Without the bulk jump means without every step's jump too.
  if (model.NoBulkJump)
    for (int step = 0; step < kMaxSteps; ++step) drawn.Block(StepJumpBlock(step)).Value = 0.0;
  return drawn;
}

ModelSource KineticModelSource(const std::vector<TCurveKinetics>* records, const Analysis* steps) {
  ModelSource source;
  source.Describe = [records](int raw, ModelParameters& model) {
    const TCurveKinetics* record = RecordOf(records, raw);
    if (record == nullptr) return false;
    model.Type = HasModel(*record) ? record->ModelType : ModelNone;
    model.InjectionStart = record->Value(BlockStart);
    model.InjectionEnd = record->Value(BlockStop);
    model.A0 = record->Value(BlockA0);
    model.Rmax = record->Value(BlockRmax);
    model.NoBulkJump = false;
    return true;
  };
  source.Evaluate = [records, steps](int raw, const ModelParameters& model,
                                     std::span<const double> t, std::span<double> response) {
    const TCurveKinetics* record = RecordOf(records, raw);
    // No record: nothing to draw, reported as the model's "nothing to evaluate".
    if (record == nullptr || response.size() < t.size()) return 10;
    const TCurveKinetics drawn = RecordForDrawing(*record, model);
    // The steps move with the injection start the graph draws from.
    const StepSchedule schedule =
        steps == nullptr ? StepSchedule{}
                         : ShiftedSchedule(CurveStepSchedule(*steps, raw),
                                           model.InjectionStart - record->Value(BlockStart));
    // Any status but 0 (a failed Lambert W included) leaves the curve without its model.
    return EvaluateCurveModel(drawn, schedule, static_cast<int>(t.size()), t.data(),
                              response.data());
  };
  return source;
}

}  // namespace delvorin
