// Which graph property record a graph of the window reads and writes back. The pages bind
// their graphs with these records; the graph pop-up's store and the properties dialog
// write into the record of the active page.
#pragma once

#include "core/plot/graph_properties.h"

namespace delvorin {

class Analysis;
enum class PageId;

// Where a graph sits in the window.
enum class GraphRole {
  DataGraph,         // the Data page's graph
  InputGraph,        // the bottom panel's input graph (FromPlot)
  OutputGraph,       // the bottom panel's output graph (ToPlot)
  AffinityGraph,     // the Affinity page's graph
  KineticsGraph,     // the Kinetics page's sensorgrams
  KineticsResidual,  // the Kinetics page's residual graph (ResidualPlot)
  ResultGraph,       // a graph of the Result page
};

// What kind of graph a Result graph is (its switches decide its type record).
struct GraphKindFlags {
  bool IsKdPlot = false;
  bool IsResidualPlot = false;
  bool IsNormPlot = false;
  bool IsTrendPlot = false;
};

// The Result page's type record for a graph of that kind.
GraphType ResultGraphType(const GraphKindFlags& kind);

// The record that the pop-up's store and the properties dialog write into for a graph of
// that role while `page` is the active page (the stage of the page decides, and on the
// Affinity page only "Show as % max").
TGraphPropData& ChosenPropsRecord(Analysis& a, PageId page, GraphRole role,
                                  const GraphKindFlags& kind = {});

}  // namespace delvorin
