// A Result page made by hand, for tests of its graphs without the result stage: a result
// slot of two sensorgrams (loaded curves 0 and 1) and two bound-response records of the
// same loaded curves (flow cell 2, analyte 1, injections 3 and 4), and the descriptions of
// a sensorgram graph and an affinity graph of cell 2 that show them.
#pragma once

#include <string>

#include "core/analysis.h"
#include "core/flags.h"
#include "support/hand_slot.h"

namespace delvorin::testing {

inline constexpr int32_t kHandShown = 3;  // colour 3, shown
inline constexpr int32_t kHandOther = 3 | CurveNotShown;

inline ResultGraphSpec HandGraph(ResultKind kind, GraphType type, std::string title) {
  ResultGraphSpec spec;
  spec.Kind = kind;
  spec.Cell = 2;
  spec.Title = std::move(title);
  spec.Type = type;
  spec.IsKdPlot = kind == ResultKind::Affinity || kind == ResultKind::AffinityResidual;
  spec.IsTrendPlot = kind == ResultKind::Trend;
  spec.IsResidualPlot =
      kind == ResultKind::SensorgramResidual || kind == ResultKind::AffinityResidual;
  const bool records = spec.IsKdPlot || spec.IsTrendPlot;
  spec.CurveFlags = records
                        ? std::vector<int32_t>{kHandOther, kHandOther, kHandShown | kCommonScaleBit,
                                               kHandShown | kCommonScaleBit}
                        : std::vector<int32_t>{kHandShown, kHandShown, kHandOther, kHandOther};
  return spec;
}

inline void MakeHandResultPage(Analysis& a) {
  StageBuffer& slot = a.Store.Slot(StageResult);
  SizeSlot(slot, 4, 10, 5, kHandShown);
  slot.RawCurve = {0, 1, 0, 1};
  for (int c = 0; c < 4; ++c)
    for (int j = 0; j < 5; ++j) {
      slot.X(c)[static_cast<size_t>(j)] = j;
      slot.Y(c)[static_cast<size_t>(j)] = (c + 1) * (j + 1);
    }
  for (int c = 2; c < 4; ++c) {
    slot.X(c)[0] = 1e-9 * c;
    slot.PointFlags(c)[kSlotInjection] = c + 1;
    slot.PointFlags(c)[kSlotAnalyte] = 1;
    slot.PointFlags(c)[kSlotFlowCell] = 2;
  }
  ResultPage& page = a.Page.Result;
  page.FirstBoundCurve = page.FirstTrendCurve = 2;
  ResultGraphSpec sensorgrams = HandGraph(ResultKind::Sensorgram, gtCurve, "1 - Fc 2");
  sensorgrams.ShowModels = true;
  sensorgrams.ZeroModels = true;
  ResultGraphSpec affinity = HandGraph(ResultKind::Affinity, gtBoundNorm, "2 - Fc 2");
  affinity.IsNormPlot = true;
  page.Graphs = {sensorgrams, affinity};
  ++page.GraphGeneration;
}

}  // namespace delvorin::testing
