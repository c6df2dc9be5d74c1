// The Result graphs as the printed report draws them: plain graphs (no widgets), one per
// graph of the Result page, in page order.
#pragma once

#include <memory>
#include <vector>

#include "ui/plot/plot_graph.h"

namespace delvorin {

class Analysis;

// The models source must outlive the graphs; the graphs must go before the result stage
// is rebuilt (they point into its slot and into the page's curve flags).
std::vector<std::unique_ptr<PlotGraph>> ReportResultGraphs(const Analysis& a,
                                                           const ModelSource* models);

// Plain pointers to a list of owned graphs, as the report takes them.
std::vector<PlotGraph*> GraphPointers(const std::vector<std::unique_ptr<PlotGraph>>& graphs);

}  // namespace delvorin
