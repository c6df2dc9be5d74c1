#include "ui/report/report_graphs.h"

#include "core/analysis.h"
#include "ui/plot/stage_graph.h"

namespace delvorin {

std::vector<std::unique_ptr<PlotGraph>> ReportResultGraphs(const Analysis& a,
                                                           const ModelSource* models) {
  std::vector<std::unique_ptr<PlotGraph>> graphs;
  const StageBuffer& slot = a.Store.Slot(StageResult);
  if (!slot.Allocated()) return graphs;
  for (const ResultGraphSpec& spec : a.Page.Result.Graphs) {
    auto graph = std::make_unique<PlotGraph>();
    const auto type = static_cast<size_t>(spec.Type);
    BindStageGraph(*graph, a.Store, StageResult, a.GraphProps.ResultTypeProps[type],
                   QString::fromStdString(spec.Title), a.AllPointsState, models);
    NameStageCurves(*graph, a, StageResult);
    // Each graph shows its own curves of the slot through its own curve flags.
    PlotData data = PlotData::FromSlot(slot);
    if (spec.CurveFlags.size() >= static_cast<size_t>(slot.CurveCount))
      data.CurveFlags = spec.CurveFlags.data();
    graph->SetDataPtrs(data, models);
    graph->SetKdPlot(spec.IsKdPlot);
    graph->SetResidualPlot(spec.IsResidualPlot);
    graph->SetTrendPlot(spec.IsTrendPlot);
    graph->SetNormPlot(spec.IsNormPlot);
    graph->SetShowModels(spec.ShowModels && models != nullptr);
    graph->SetZeroModel(spec.ZeroModels);
    graph->SetNormModel(spec.NormalizeModels);
    graph->SetCompFcNum(spec.Cell);
    graphs.push_back(std::move(graph));
  }
  return graphs;
}

std::vector<PlotGraph*> GraphPointers(const std::vector<std::unique_ptr<PlotGraph>>& graphs) {
  std::vector<PlotGraph*> out;
  for (const auto& g : graphs) out.push_back(g.get());
  return out;
}

}  // namespace delvorin
