/*
 * Draws one Result page graph without a window. It checks the graph index against the page's list,
 * builds a kinetic model source over the analysis, binds a fresh PlotGraph to that graph and
 * paints it into an image. The PNG variant saves that image.
 */
#include "ui/plot/result_graph_image.h"

#include "core/analysis.h"
#include "core/plot/kinetic_model_source.h"
#include "ui/plot/result_graph_binding.h"
#include "ui/plot/stage_graph.h"

namespace delvorin {

QImage RenderResultImage(const Analysis& analysis, int g, int width, int height, unsigned options) {
  const auto graphs = static_cast<int>(analysis.Page.Result.Graphs.size());
  if (g < 0 || g >= graphs) return {};
  const ModelSource models = KineticModelSource(&analysis.Store.Info().Kinetics, &analysis);
  PlotGraph graph;
  BindResultGraph(graph, analysis, g, &models);
  return PaintGraphImage(graph, width, height, options);
}

bool RenderResultPng(const Analysis& analysis, int g, const std::string& path, int width,
                     int height, std::string* error) {
  const auto graphs = static_cast<int>(analysis.Page.Result.Graphs.size());
  if (g < 0 || g >= graphs) {
    // g + 1 reports the index counted from 1, so g = 3 reads as graph 4.
    if (error) *error = "the Result page has no graph " + std::to_string(g + 1);
    return false;
  }
  return SavePng(RenderResultImage(analysis, g, width, height), path, error);
}

}  // namespace delvorin
