#include "fit/free_parameters.h"

#include <algorithm>
#include <array>

namespace delvorin {
namespace {

// Table order of the blocks of one record, with the models each applies to (bit m set for
// model m).
struct TableEntry {
  int Block;
  unsigned Models;
};
constexpr unsigned kAllModels = 0b1110;
constexpr unsigned kBindingModels = 0b1100;
constexpr std::array<TableEntry, 8> kTableOrder = {{{BlockKm, 0b1000},
                                                    {BlockKa, kBindingModels},
                                                    {BlockRmax, kBindingModels},
                                                    {BlockKd, kAllModels},
                                                    {BlockStart, kAllModels},
                                                    {BlockStop, kAllModels},
                                                    {BlockJump, kAllModels},
                                                    {BlockA0, kAllModels}}};

}  // namespace

bool FollowsOtherCurve(const TCurveKinetics& record, int block, int curve, size_t recordCount) {
  const ParameterBlock& b = record.Block(block);
  return b.Linked != 0 && b.LinkTarget != curve && b.LinkTarget >= 0 &&
         static_cast<size_t>(b.LinkTarget) < recordCount;
}

bool HasFreeParameter(const TCurveKinetics& record, int curve, size_t recordCount) {
  if (!HasModel(record)) return false;
  return std::any_of(kTableOrder.begin(), kTableOrder.end(), [&](const TableEntry& entry) {
    return (entry.Models & (1u << record.ModelType)) != 0 && record.Block(entry.Block).Fit != 0 &&
           !FollowsOtherCurve(record, entry.Block, curve, recordCount);
  });
}

std::vector<FitParam> BuildFreeParameterTable(int first, int last, const KineticCurves& curves,
                                              std::span<TCurveKinetics> records,
                                              const FitControl& control) {
  std::vector<FitParam> table;
  for (int k = first; k <= last; ++k) {
    if (!curves.Includes(k)) continue;
    const int curve = curves.RecordOf[static_cast<size_t>(k)];
    TCurveKinetics& record = records[static_cast<size_t>(curve)];
    if (!HasModel(record)) continue;
    for (const TableEntry& entry : kTableOrder) {
      if ((entry.Models & (1u << record.ModelType)) == 0) continue;
      ParameterBlock& block = record.Block(entry.Block);
      if (block.Fit == 0 || FollowsOtherCurve(record, entry.Block, curve, records.size())) {
        continue;
      }
      FitParam param;
      param.Value = &block.Value;
      param.Sd = &block.Sd;
      param.Saved = block.Value;
      param.Step = DerivativeStep(entry.Block, block.Value, control);
      param.Parameter = entry.Block;
      param.Curve = curve;
      param.Kind = KindOfBlock(entry.Block);
      table.push_back(param);
    }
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
      const auto target = static_cast<size_t>(record.Block(b).LinkTarget);
      record.Block(b).Value = records[target].Value(b);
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

}  // namespace delvorin
