// One graph of the Result page as the result stage describes it: which curves of
// StageResult it shows (its own curve flag words), its kind, cell, title and switches. The
// window makes one graph widget per description; the batch command draws them without one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/plot/plot_data.h"

namespace delvorin {

// The five graph kinds of a cell, in the order the page builds them.
enum class ResultKind { Sensorgram, SensorgramResidual, Affinity, AffinityResidual, Trend };
inline constexpr int kResultKindCount = 5;

struct ResultGraphSpec {
  ResultKind Kind = ResultKind::Sensorgram;
  // ResultCell = analyte row * 5 + flow cell (0: not split), the graph's CompFcNum.
  int Cell = 0;
  int AnalyteRow() const { return Cell / 5; }
  int FlowCell() const { return Cell % 5; }
  // PlotTitle, numbered ("2 - Ligand") when the page has two or more graphs.
  std::string Title;
  bool IsKdPlot = false;
  bool IsResidualPlot = false;
  bool IsTrendPlot = false;
  bool ShowModels = false;
  bool ZeroModels = false;
  bool NormalizeModels = false;
  bool IsNormPlot = false;
  // The type record of the graph's look (gtCurve, gtCurveNorm, gtBound, ...).
  GraphType Type = gtCurve;
  // ResultCurveFlags: one flag word per StageResult curve; CurveNotShown marks the curves
  // of other graphs.
  std::vector<int32_t> CurveFlags;
};

}  // namespace delvorin
