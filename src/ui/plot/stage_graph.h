// Binding a graph to a stage slot the way the window shows it, and drawing such a graph
// without a window (the batch command's PNG output).
#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "core/analysis.h"
#include "core/plot/colour_by.h"
#include "ui/plot/plot_graph.h"

namespace delvorin {

// Binds graph to slot k of the store with the slot's property record and title. Slots 9
// and 10 hold one record per curve and show an affinity graph; the others sensorgrams.
// An empty slot unbinds the graph. allPoints draws every point of long curves.
void BindStageGraph(PlotGraph& graph, const CurveStore& store, int slot,
                    const TGraphPropData& properties, const QString& title, bool allPoints,
                    const ModelSource* models = nullptr);

// Fills the graph's curve names and legend entries for slot k of the analysis (empty lists
// for an empty slot): what titles of a chosen curve, point labels and legends read.
// With the graph's ColourBy not 0, also the colour of each curve and the legend of those
// colours.
void NameStageCurves(PlotGraph& graph, const Analysis& analysis, int slot);

// Gives the graph the curve colours and colour legend of a colouring (none: the palette
// colours and the usual legend).
void SetGraphColouring(PlotGraph& graph, const CurveColouring& colouring);

// Draws graph on a white image of the given size; a null image for a size out of range.
QImage PaintGraphImage(PlotGraph& graph, int width, int height, unsigned options = 0);
// Writes an image as a PNG file. False (and a reason) for a null image or a file that
// cannot be written.
bool SavePng(const QImage& image, const std::string& path, std::string* error);

// The graph of slot k as the window draws it (white background, the slot's title and
// graph properties), in an image of the given size. Needs a QGuiApplication (the
// offscreen platform will do). With a model source, the curves' models are drawn over
// them. A null image for an invalid slot or size.
QImage RenderSlotImage(const Analysis& analysis, int slot, int width, int height,
                       unsigned options = 0, const ModelSource* models = nullptr);

// The same, written as a PNG file. False (and a reason) when the slot is empty or the
// file cannot be written.
bool RenderSlotPng(const Analysis& analysis, int slot, const std::string& path, int width,
                   int height, std::string* error = nullptr, unsigned options = 0,
                   const ModelSource* models = nullptr);

}  // namespace delvorin
