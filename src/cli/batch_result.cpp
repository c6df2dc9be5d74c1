/*
 * Writes the Result page's graphs into the batch JSON summary, one object per graph with its
 * names, counts and, where its colours follow something, a legend of hex colours. The colour
 * choice starts from the graph type's record and is then overridden by the page's stored records.
 * The legend comes from colouring the Result slot with the graph's own curve flags. ShowResultPage
 * builds the page only while its switch is off.
 */
#include "cli/batch_result.h"

#include <array>
#include <cstdio>
#include <string>

#include "cli/json_writer.h"
#include "core/analysis.h"
#include "core/flags.h"
#include "core/plot/colour_by.h"
#include "core/result/result_stage.h"

namespace delvorin {

namespace {

const char* KindName(ResultKind kind) {
  static constexpr std::array<const char*, kResultKindCount> kNames = {
      "sensorgram", "sensorgramResidual", "affinity", "affinityResidual", "trend"};
  // A kind past the end of the name table gives an empty name instead of a read beyond the table.
  const auto k = static_cast<size_t>(kind);
  return k < kNames.size() ? kNames[k] : "";
}

// What the graph's colours follow, as its records set it: the type's record, then the
// graph's own stored records in order.
int ColourByOfResultGraph(const Analysis& a, const ResultGraphSpec& graph) {
  const auto type = static_cast<size_t>(graph.Type);
  int by =
      type < a.GraphProps.ResultTypeProps.size() ? a.GraphProps.ResultTypeProps[type].ColourBy : 0;
  // Each stored record with the same type and cell overrides what came before, so the last match
  // wins.
  for (const TGraphPropData& stored : a.Page.Result.StoredResultProps)
    if (stored.Type == graph.Type && stored.CompFcNum == graph.Cell) by = stored.ColourBy;
  return by;
}

// "colourBy" and the legend of the colours, for a graph whose colours follow the injections.
void WriteColourLegend(const Analysis& a, const ResultGraphSpec& graph, JsonWriter& json) {
  const CurveColourBy by = ColourByOf(ColourByOfResultGraph(a, graph));
  // With no colour choice, neither "colourBy" nor "colourLegend" is written for this graph.
  if (by == CurveColourBy::None) return;
  json.String("colourBy", std::string(ColourByCaption(by)));
  const CurveColouring colouring =
      ColourSlotBy(a, StageResult, a.Page.Result.FirstBoundCurve, graph.CurveFlags, by);
  json.BeginArray("colourLegend");
  for (const LegendText& entry : colouring.Legend) {
    char colour[8];
    // Only the low 24 bits are kept, so 0xFF12AB34 is written as "#12AB34"; these seven characters
    // and the terminator fill the buffer.
    std::snprintf(colour, sizeof colour, "#%06X", entry.Colour & 0xFFFFFFu);
    json.BeginObject();
    json.String("text", entry.Text);
    json.String("colour", colour);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

void WriteResultGraphs(const Analysis& a, JsonWriter& json) {
  json.BeginArray("resultGraphs");
  for (const ResultGraphSpec& graph : a.Page.Result.Graphs) {
    int shown = 0;
    // Curves marked by their not-shown flag are left out of the count.
    for (int32_t flags : graph.CurveFlags)
      if (!IsNotShown(flags)) ++shown;
    json.BeginObject();
    json.String("kind", KindName(graph.Kind));
    json.Integer("cell", graph.Cell);
    json.Integer("analyteRow", graph.AnalyteRow());
    json.Integer("flowCell", graph.FlowCell());
    json.String("title", graph.Title);
    json.Integer("curves", shown);
    WriteColourLegend(a, graph, json);
    json.EndObject();
  }
  json.EndArray();
}

void ShowResultPage(Analysis& a) {
  // A page whose switch is already on is left as it stands.
  if (!a.Switch.ResultShown) ResultPageShow(a);
}

}  // namespace delvorin
