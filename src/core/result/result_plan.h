// The result stage's inner steps: which source curves it gathers (the plan), how it writes
// them into StageResult, and how it describes the graphs that show them. Used by
// result_stage.cpp only; the tests reach them through BuildResultStage.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/result/result_graph_spec.h"

namespace delvorin {

class Analysis;

// One curve the stage writes: its section (the kind of graph that shows it), the source slot
// and curve, the loaded curve, and the cell (analyte row * 5 + flow cell) it belongs to.
struct PlannedCurve {
  ResultKind Section = ResultKind::Sensorgram;
  int Slot = 0;
  int Curve = 0;
  int Raw = 0;
  int Cell = 0;
};

using KindCounters = std::array<int, kResultKindCount>;

struct ResultPlan {
  // In the order the curves are written: sensorgrams, their residuals, bound responses,
  // their residuals, trends.
  std::vector<PlannedCurve> Curves;
  // Curves per cell and kind, in cell order (analyte row first, then flow cell).
  std::map<int, KindCounters> Counters;
  // The largest point capacity that the sources need (M).
  int Capacity = 0;
  // The sensorgram source: slot 11 when it exists, else the input of the bound stage.
  int SensorgramSlot = 0;
  // Flow cells together on one affinity graph are drawn normalised only when every flow
  // cell that has curves there is fitted and normalised.
  bool CombinedNormalisation = false;

  int CurveTotal() const { return static_cast<int>(Curves.size()); }
  int GraphTotal() const;
};

// Step 1 of a build: the curves of the page's switches, selectors and sources.
ResultPlan PlanResultCurves(const Analysis& a);

// Step 4: writes the planned curves into the allocated StageResult (which holds at least
// plan.CurveTotal() curves of plan.Capacity points), sets FirstBoundCurve, FirstTrendCurve
// and CurveCount, and returns each written curve's source curve flags.
std::vector<int32_t> FillResultCurves(Analysis& a, const ResultPlan& plan);

// Steps 5 and 6: one description per graph of the plan, in page order, each with its own
// flag word per StageResult curve (sourceFlags as FillResultCurves returned them).
std::vector<ResultGraphSpec> DescribeResultGraphs(const Analysis& a, const ResultPlan& plan,
                                                  const std::vector<int32_t>& sourceFlags);

// The title of a graph of cell (analyteRow, flowCell) before numbering.
std::string ResultGraphTitle(const Analysis& a, ResultKind kind, int analyteRow, int flowCell);

}  // namespace delvorin
