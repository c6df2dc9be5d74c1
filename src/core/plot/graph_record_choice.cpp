/*
 * Chooses the property record that a window graph binds to and writes back into. The choice
 * depends on the active page, the graph's role and, on the Result page, its kind flags.
 */
#include "core/plot/graph_record_choice.h"

#include "core/analysis.h"

namespace delvorin {

namespace {

TGraphPropData& StageRecord(Analysis& a, int slot) {
  return a.GraphProps.StageProps[static_cast<size_t>(slot)];
}

}  // namespace

GraphType ResultGraphType(const GraphKindFlags& kind) {
  // Bound-response kinds are checked first, so a residual Kd plot is gtBoundRes. For other graphs,
  // a trend plot outranks the residual and normalised flags.
  if (kind.IsKdPlot) {
    if (kind.IsResidualPlot) return gtBoundRes;
    return kind.IsNormPlot ? gtBoundNorm : gtBound;
  }
  if (kind.IsTrendPlot) return gtTrend;
  if (kind.IsResidualPlot) return gtCurveRes;
  return kind.IsNormPlot ? gtCurveNorm : gtCurve;
}

TGraphPropData& ChosenPropsRecord(Analysis& a, PageId page, GraphRole role,
                                  const GraphKindFlags& kind) {
  const int stage = StageOfPage(page);
  switch (page) {
    case PageId::Result:
      return a.GraphProps.ResultTypeProps[static_cast<size_t>(ResultGraphType(kind))];
    case PageId::Data:
      return StageRecord(a, StageRaw);
    case PageId::Affinity:
      return StageRecord(a, a.Page.Affinity.NormalizeAffinity ? StageAffinity : StageBound);
    case PageId::Kinetics:
      // The Kinetics residual graph shares the Result page's curve-residual record instead of a
      // stage record.
      if (role == GraphRole::KineticsResidual)
        return a.GraphProps.ResultTypeProps[static_cast<size_t>(gtCurveRes)];
      return StageRecord(a, a.Store.FindDisplayStage(StageBound));
    default:
      if (role == GraphRole::InputGraph) return StageRecord(a, a.Store.FindDisplayStage(stage));
      return StageRecord(a, stage);
  }
}

}  // namespace delvorin
