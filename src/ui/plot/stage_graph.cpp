/*
 * Binds a PlotGraph to one stage slot of the curve store, names its curves and legends, and paints
 * it off-screen. The render path runs BindStageGraph for the switches, properties and data, then
 * NameStageCurves for the names, legends and colouring, then PaintGraphImage. The PNG functions
 * put SavePng on top of that. A bad slot gives an unbound graph or a null image rather than an
 * error at binding.
 */
#include "ui/plot/stage_graph.h"

#include <QPainter>

#include "core/plot/colour_by.h"
#include "core/plot/curve_names.h"

namespace delvorin {

void BindStageGraph(PlotGraph& graph, const CurveStore& store, int slot,
                    const TGraphPropData& properties, const QString& title, bool allPoints,
                    const ModelSource* models) {
  // An out-of-range slot unbinds the graph instead of reading past the store's slots, so callers
  // may pass any index.
  if (slot < 0 || slot >= kSlotCount) {
    graph.Unbind();
    return;
  }
  const GraphType type = static_cast<GraphType>(properties.Type);
  // The record's Type picks the switches. The three Bound types turn on the Kd plot, and the Res
  // and Norm variants of either family turn on the residual or normal view; for example,
  // gtCurveRes sets only the residual switch.
  const bool records = type == gtBound || type == gtBoundRes || type == gtBoundNorm;
  graph.SetTrendPlot(type == gtTrend);
  graph.SetKdPlot(records);
  graph.SetResidualPlot(type == gtBoundRes || type == gtCurveRes);
  graph.SetNormPlot(type == gtBoundNorm || type == gtCurveNorm);
  graph.SetProperties(properties);
  graph.SetAllPoints(allPoints);
  graph.SetTitle(title);
  graph.SetDataPtrs(store.Slot(slot), models);
}

void NameStageCurves(PlotGraph& graph, const Analysis& analysis, int slot) {
  graph.ClearLegend();
  graph.RunConcentrationUnit = analysis.ConcentrationUnit;
  for (CurveNameText& name : CurveNamesOf(analysis, slot))
    graph.CurveNames.push_back({QString::fromStdString(name.Text), name.FlowCellStart});
  // These two slots hold per-curve records, so their legend comes from RecordLegend; the other
  // slots use SensorgramLegend.
  const bool records = slot == StageBound || slot == StageAffinity;
  for (const LegendText& entry :
       records ? RecordLegend(analysis, slot) : SensorgramLegend(analysis, slot)) {
    // Colours arrive as 24-bit RGB; OR-ing in 0xff000000 makes them fully opaque QRgb values.
    graph.LegendItems.push_back(
        {QString::fromStdString(entry.Text),
         {entry.Curve, static_cast<QRgb>(0xff000000u | entry.Colour), entry.Symbol}});
  }
  SetGraphColouring(graph, ColourSlotBy(analysis, slot, ColourByOf(graph.ColourBy)));
}

void SetGraphColouring(PlotGraph& graph, const CurveColouring& colouring) {
  graph.CurveColours = colouring.Colours;
  graph.ColourLegend.clear();
  for (const LegendText& entry : colouring.Legend)
    graph.ColourLegend.push_back(
        {QString::fromStdString(entry.Text),
         {entry.Curve, static_cast<QRgb>(0xff000000u | entry.Colour), entry.Symbol}});
}

QImage PaintGraphImage(PlotGraph& graph, int width, int height, unsigned options) {
  // Sizes outside 1 to 20000 pixels per side give a null image, which SavePng then reports as an
  // invalid size.
  if (width < 1 || height < 1 || width > 20000 || height > 20000) return {};
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  graph.Plot(painter, 0, 0, width, height, options);
  return image;
}

bool SavePng(const QImage& image, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (image.isNull()) return fail("invalid image size");
  if (!image.save(QString::fromStdString(path), "PNG")) return fail("cannot write " + path);
  return true;
}

QImage RenderSlotImage(const Analysis& analysis, int slot, int width, int height, unsigned options,
                       const ModelSource* models) {
  if (slot < 0 || slot >= kSlotCount) return {};
  PlotGraph graph;
  // The slot index picks both the property record and the title, which are stored in slot order.
  BindStageGraph(graph, analysis.Store, slot,
                 analysis.GraphProps.StageProps[static_cast<size_t>(slot)],
                 QString::fromUtf8(StageTitle[static_cast<size_t>(slot)].data()),
                 analysis.AllPointsState, models);
  NameStageCurves(graph, analysis, slot);
  // Model curves are switched on only when a source was given.
  graph.SetShowModels(models != nullptr);
  return PaintGraphImage(graph, width, height, options);
}

bool RenderSlotPng(const Analysis& analysis, int slot, const std::string& path, int width,
                   int height, std::string* error, unsigned options, const ModelSource* models) {
  // Unlike RenderSlotImage, this also fails for a slot that is in range but not allocated, and it
  // reports a message instead of drawing a blank picture.
  if (slot < 0 || slot >= kSlotCount || !analysis.Store.Slot(slot).Allocated()) {
    if (error) *error = "slot " + std::to_string(slot) + " holds no data";
    return false;
  }
  return SavePng(RenderSlotImage(analysis, slot, width, height, options, models), path, error);
}

}  // namespace delvorin
