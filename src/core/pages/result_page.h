// The Result page's state that the method file saves: the seven switches of its tool bar,
// which choose the graphs the page builds, and the property records of its graphs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/plot/graph_properties.h"
#include "core/result/result_graph_spec.h"

namespace delvorin {

struct ResultPage {
  bool ShowLigand = true;     // L: one graph per flow cell
  bool ShowAnalyte = false;   // A: one graph per analyte
  bool ShowTime = true;       // T: sensorgram graphs
  bool ShowConc = false;      // C: affinity graphs (with the Bound stage on)
  bool ShowTrend = false;     // D: trend graphs (with the Bound stage on)
  bool ShowModel = false;     // M: the fitted models on the sensorgram graphs
  bool ShowResidual = false;  // R: residual graphs beside the sensorgram and affinity graphs

  // Records of individual Result graphs (keyed by Type and CompFcNum) that the page applies
  // to its graphs, in list order, whenever it builds them.
  std::vector<TGraphPropData> StoredResultProps;
  // The properties of the page's graphs as they are drawn, one per graph in page order,
  // kept up to date by the window; empty while the page has no graphs.
  std::vector<TGraphPropData> DrawnGraphProps;

  // ResultPlots as the result stage built them, in page order (empty: no graph).
  std::vector<ResultGraphSpec> Graphs;
  // Counts the times the graphs were created afresh (the window then replaces its graph
  // widgets; while it stays the same the widgets are reused with their zoom and selection).
  int GraphGeneration = 0;
  // Sections of StageResult: the first bound curve and the first trend curve.
  int FirstBoundCurve = 0;
  int FirstTrendCurve = 0;
  // The graph last selected by a click, -1 for none.
  int SelectedResultGraph = -1;

  // Where the save-data button's file dialog opens (the folder of the last file written;
  // at first the default data folder) and the sensorgram file type chosen last (1 or 2),
  // both kept through a reset.
  std::string ExportFolder;
  int SensorgramFileType = 1;
};

// The letters of the switches that are on, in the order L, A, T, C, D, M, R.
std::string ResultGraphLetters(const ResultPage& page);
// The ligand and time switches off, then every letter L, A, T, C, D, M, R of letters turns
// its switch on (other characters are passed over).
void SetResultGraphLetters(ResultPage& page, std::string_view letters);

}  // namespace delvorin
