// The Result page's graphs as descriptions: one per cell and kind that has curves, in cell
// order, each with its switches, type record, title and the flag words that show only its
// own curves.
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/plot/graph_record_choice.h"
#include "core/result/result_plan.h"
#include "core/result/result_sources.h"

namespace delvorin {

namespace {

// The kinetic models are drawn "zeroed" (from the injection start) on a graph of a flow cell
// with a model, or of all flow cells when any has one; normalised to % Rmax on request.
void SetSensorgramForm(const Analysis& a, ResultGraphSpec& g) {
  const KineticsPage& kinetics = a.Page.Kinetics;
  const int fc = g.FlowCell();
  g.ShowModels = a.Page.Result.ShowModel;
  g.ZeroModels = fc >= 1 ? kinetics.Settings(fc).KineticModel != 0 : kinetics.AnyModel();
  g.NormalizeModels = g.IsNormPlot = g.ZeroModels && kinetics.DisplayPercentRmax;
}

bool AffinityNormalised(const Analysis& a, const ResultPlan& plan, int fc) {
  const AffinityPage& affinity = a.Page.Affinity;
  if (fc >= 1) return affinity.NormalizeAffinity && affinity.Settings(fc).AffinityFitOn;
  return plan.CombinedNormalisation;
}

ResultGraphSpec Describe(const Analysis& a, const ResultPlan& plan, ResultKind kind, int cell) {
  ResultGraphSpec g;
  g.Kind = kind;
  g.Cell = cell;
  switch (kind) {
    case ResultKind::Sensorgram:
      SetSensorgramForm(a, g);
      break;
    case ResultKind::SensorgramResidual:
      g.IsResidualPlot = true;
      break;
    case ResultKind::Affinity:
      g.IsKdPlot = true;
      g.IsNormPlot = AffinityNormalised(a, plan, g.FlowCell());
      break;
    case ResultKind::AffinityResidual:
      g.IsKdPlot = g.IsResidualPlot = true;
      break;
    case ResultKind::Trend:
      g.IsTrendPlot = true;
      break;
  }
  g.Type = ResultGraphType({g.IsKdPlot, g.IsResidualPlot, g.IsNormPlot, g.IsTrendPlot});
  g.Title = ResultGraphTitle(a, kind, g.AnalyteRow(), g.FlowCell());
  return g;
}

void NumberTitles(std::vector<ResultGraphSpec>& graphs) {
  if (graphs.size() < 2) return;
  for (size_t i = 0; i < graphs.size(); ++i) {
    std::string& title = graphs[i].Title;
    const std::string number = std::to_string(i + 1);
    title = title.empty() ? number : number + " - " + title;
  }
}

}  // namespace

std::string ResultGraphTitle(const Analysis& a, ResultKind kind, int analyteRow, int flowCell) {
  const CompoundPage& compound = a.Page.Compound;
  std::string title;
  if (flowCell >= 1) {
    title = compound.LigandGrid.Text(kLigandName, flowCell);
    if (analyteRow >= 1) title += ": ";
  }
  if (analyteRow >= 1) title += compound.CompoundGrid.Text(kCompoundName, analyteRow);
  // A residual graph says so in front of the names of its cell.
  if (kind == ResultKind::SensorgramResidual || kind == ResultKind::AffinityResidual)
    title = title.empty() ? "Residuals" : "Residuals of " + title;
  return title;
}

std::vector<ResultGraphSpec> DescribeResultGraphs(const Analysis& a, const ResultPlan& plan,
                                                  const std::vector<int32_t>& sourceFlags) {
  std::vector<ResultGraphSpec> graphs;
  // The graph of each cell and kind (-1: the kind has no curves there).
  std::map<int, KindCounters> graphOf;
  for (const auto& [cell, counters] : plan.Counters) {
    KindCounters& index = graphOf[cell];
    for (size_t k = 0; k < counters.size(); ++k) {
      index[k] = -1;
      if (counters[k] < 1) continue;
      index[k] = static_cast<int>(graphs.size());
      graphs.push_back(Describe(a, plan, static_cast<ResultKind>(k), cell));
    }
  }
  const size_t curves = sourceFlags.size();
  const int firstBound = a.Page.Result.FirstBoundCurve;
  for (ResultGraphSpec& g : graphs) g.CurveFlags.resize(curves);
  for (size_t i = 0; i < curves; ++i) {
    int32_t word = (sourceFlags[i] | CurveNotShown) & ~(CurveHighlighted | CurveBold);
    // Bound and trend records count for the common scale of printed graphs even where they
    // are not shown.
    word = SetBits(word, kResultMark, static_cast<int>(i) >= firstBound);
    for (ResultGraphSpec& g : graphs) g.CurveFlags[i] = word;
    const PlannedCurve& p = plan.Curves[i];
    const int owner = graphOf[p.Cell][static_cast<size_t>(p.Section)];
    if (owner >= 0) graphs[Idx(owner)].CurveFlags[i] &= ~CurveNotShown;
  }
  NumberTitles(graphs);
  return graphs;
}

}  // namespace delvorin
