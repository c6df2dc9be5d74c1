/*
 * Builds the report's Result graphs and gives non-owning views of them; the pointers from
 * GraphPointers stay valid only while the owning vector keeps its graphs.
 */
#include "ui/report/report_graphs.h"

#include "core/analysis.h"
#include "ui/plot/result_graph_binding.h"

namespace delvorin {

std::vector<std::unique_ptr<PlotGraph>> ReportResultGraphs(const Analysis& a,
                                                           const ModelSource* models) {
  return MakeResultGraphs(a, models);
}

std::vector<PlotGraph*> GraphPointers(const std::vector<std::unique_ptr<PlotGraph>>& graphs) {
  std::vector<PlotGraph*> out;
  for (const auto& g : graphs) out.push_back(g.get());
  return out;
}

}  // namespace delvorin
