#include "ui/plot/result_graph_image.h"

#include <QPainter>

#include "core/analysis.h"
#include "core/plot/kinetic_model_source.h"
#include "ui/plot/result_graph_binding.h"

namespace delvorin {

QImage RenderResultImage(const Analysis& analysis, int g, int width, int height, unsigned options) {
  const auto graphs = static_cast<int>(analysis.Page.Result.Graphs.size());
  if (g < 0 || g >= graphs || width < 1 || height < 1 || width > 20000 || height > 20000) return {};
  const ModelSource models = KineticModelSource(&analysis.Store.Info().Kinetics);
  PlotGraph graph;
  BindResultGraph(graph, analysis, g, &models);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  graph.Plot(painter, 0, 0, width, height, options);
  return image;
}

bool RenderResultPng(const Analysis& analysis, int g, const std::string& path, int width,
                     int height, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const auto graphs = static_cast<int>(analysis.Page.Result.Graphs.size());
  if (g < 0 || g >= graphs) return fail("the Result page has no graph " + std::to_string(g + 1));
  const QImage image = RenderResultImage(analysis, g, width, height);
  if (image.isNull()) return fail("invalid image size");
  if (!image.save(QString::fromStdString(path), "PNG")) return fail("cannot write " + path);
  return true;
}

}  // namespace delvorin
