#include "ui/plot/result_graph_binding.h"

#include "core/analysis.h"
#include "core/plot/colour_by.h"
#include "core/plot/curve_names.h"
#include "core/result/result_insets.h"
#include "ui/plot/stage_graph.h"

namespace delvorin {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The kind's switches. Kd and trend are set off before either goes on, since turning one
// on turns the other off.
void SetKindSwitches(PlotGraph& graph, const ResultGraphSpec& spec) {
  graph.SetTrendPlot(false);
  graph.SetKdPlot(false);
  graph.SetKdPlot(spec.IsKdPlot);
  graph.SetTrendPlot(spec.IsTrendPlot);
  graph.SetResidualPlot(spec.IsResidualPlot);
  graph.SetNormPlot(spec.IsNormPlot);
  graph.SetShowModels(spec.ShowModels);
  graph.SetZeroModel(spec.ZeroModels);
  graph.SetNormModel(spec.NormalizeModels);
}

// The type record first, then every stored record of the graph's type and cell in list
// order, so that the last one stored for the cell wins.
void ApplyRecords(PlotGraph& graph, const Analysis& a, const ResultGraphSpec& spec) {
  const auto type = static_cast<size_t>(spec.Type);
  if (type < a.GraphProps.ResultTypeProps.size())
    graph.SetProperties(a.GraphProps.ResultTypeProps[type]);
  for (const TGraphPropData& stored : a.Page.Result.StoredResultProps)
    if (stored.Type == spec.Type && stored.CompFcNum == spec.Cell) graph.SetProperties(stored);
}

// Curve names for every curve of the slot (the bound and trend sections named as records)
// and the legend of the curves this graph shows.
void NameResultCurves(PlotGraph& graph, const Analysis& a, const ResultGraphSpec& spec) {
  graph.ClearLegend();
  graph.RunConcentrationUnit = a.ConcentrationUnit;
  for (CurveNameText& name : CurveNamesOf(a, StageResult, a.Page.Result.FirstBoundCurve))
    graph.CurveNames.push_back({Q(name.Text), name.FlowCellStart});
  const bool records = spec.IsKdPlot || spec.IsTrendPlot;
  for (const LegendText& entry : records ? RecordLegend(a, StageResult, spec.CurveFlags)
                                         : SensorgramLegend(a, StageResult, spec.CurveFlags)) {
    graph.LegendItems.push_back(
        {Q(entry.Text),
         {entry.Curve, static_cast<QRgb>(0xff000000u | entry.Colour), entry.Symbol}});
  }
  SetGraphColouring(graph, ColourSlotBy(a, StageResult, a.Page.Result.FirstBoundCurve,
                                        spec.CurveFlags, ColourByOf(graph.ColourBy)));
}

}  // namespace

void BindResultGraph(PlotGraph& graph, const Analysis& a, int g, const ModelSource* models) {
  const std::vector<ResultGraphSpec>& graphs = a.Page.Result.Graphs;
  const StageBuffer& slot = a.Store.Slot(StageResult);
  if (g < 0 || static_cast<size_t>(g) >= graphs.size() || !slot.Allocated()) {
    graph.Unbind();
    graph.InsetTable.Clear();
    return;
  }
  const ResultGraphSpec& spec = graphs[static_cast<size_t>(g)];
  SetKindSwitches(graph, spec);
  ApplyRecords(graph, a, spec);
  graph.SetCompFcNum(spec.Cell);
  graph.SetAllPoints(true);
  graph.SetSelectable(true);
  graph.SetTitle(Q(spec.Title));
  PlotData data = PlotData::FromSlot(slot);
  // The graph shows the slot through its own flags; flags that do not cover the slot show
  // nothing rather than read past them.
  if (spec.CurveFlags.size() >= static_cast<size_t>(data.CurveCount))
    data.CurveFlags = spec.CurveFlags.data();
  else
    data = PlotData{};
  graph.SetDataPtrs(data, models);
  NameResultCurves(graph, a, spec);
  FillResultInset(graph, a, g);
}

void FillResultInset(PlotGraph& graph, const Analysis& a, int g) {
  AssignPrintGrid(graph.InsetTable, ResultInsetTable(a, g, graph.InsetFlags));
}

void AssignPrintGrid(TPrintGrid& grid, const TableText& table) {
  grid.Clear();
  grid.Title = Q(table.Title);
  grid.SetLines(table.OuterLines, table.InnerLines);
  // AddCell makes the columns before it, so an empty column keeps its place between its
  // neighbours.
  for (size_t c = 0; c < table.Columns.size(); ++c)
    for (const std::string& cell : table.Columns[c]) grid.AddCell(static_cast<int>(c), Q(cell));
}

std::vector<std::unique_ptr<PlotGraph>> MakeResultGraphs(const Analysis& a,
                                                         const ModelSource* models) {
  std::vector<std::unique_ptr<PlotGraph>> made;
  const int n = static_cast<int>(a.Page.Result.Graphs.size());
  for (int g = 0; g < n; ++g) {
    auto graph = std::make_unique<PlotGraph>();
    BindResultGraph(*graph, a, g, models);
    made.push_back(std::move(graph));
  }
  return made;
}

std::vector<PlotGraph*> GraphPointers(const std::vector<std::unique_ptr<PlotGraph>>& graphs) {
  std::vector<PlotGraph*> out;
  for (const auto& g : graphs) out.push_back(g.get());
  return out;
}

}  // namespace delvorin
