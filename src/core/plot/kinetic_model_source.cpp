#include "core/plot/kinetic_model_source.h"

#include "core/kinetics/kinetics_steps.h"
#include "fit/kinetic_model.h"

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
  if (model.NoBulkJump) drawn.Block(BlockJump).Value = 0.0;
  return drawn;
}

ModelSource KineticModelSource(const std::vector<TCurveKinetics>* records,
                               const Analysis* analysis) {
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
  source.Evaluate = [records, analysis](int raw, const ModelParameters& model,
                                        std::span<const double> t, std::span<double> response) {
    const TCurveKinetics* record = RecordOf(records, raw);
    // No record: nothing to draw, reported as the model's "nothing to evaluate".
    if (record == nullptr || response.size() < t.size()) return 10;
    const TCurveKinetics drawn = RecordForDrawing(*record, model);
    // Any status but 0 (a failed Lambert W included) leaves the curve without its model.
    const StepSchedule steps =
        analysis != nullptr ? CurveStepSchedule(*analysis, raw) : StepSchedule{};
    return EvaluateModel(drawn, static_cast<int>(t.size()), t.data(), response.data(),
                         steps.Empty() ? nullptr : &steps);
  };
  return source;
}

}  // namespace delvorin
