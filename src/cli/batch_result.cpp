#include "cli/batch_result.h"

#include <array>

#include "cli/json_writer.h"
#include "core/analysis.h"
#include "core/flags.h"
#include "core/result/result_stage.h"

namespace delvorin {

namespace {

const char* KindName(ResultKind kind) {
  static constexpr std::array<const char*, kResultKindCount> kNames = {
      "sensorgram", "sensorgramResidual", "affinity", "affinityResidual", "trend"};
  const auto k = static_cast<size_t>(kind);
  return k < kNames.size() ? kNames[k] : "";
}

}  // namespace

void WriteResultGraphs(const Analysis& a, JsonWriter& json) {
  json.BeginArray("resultGraphs");
  for (const ResultGraphSpec& graph : a.Page.Result.Graphs) {
    int shown = 0;
    for (int32_t flags : graph.CurveFlags)
      if (!IsNotShown(flags)) ++shown;
    json.BeginObject();
    json.String("kind", KindName(graph.Kind));
    json.Integer("cell", graph.Cell);
    json.Integer("analyteRow", graph.AnalyteRow());
    json.Integer("flowCell", graph.FlowCell());
    json.String("title", graph.Title);
    json.Integer("curves", shown);
    json.EndObject();
  }
  json.EndArray();
}

void ShowResultPage(Analysis& a) {
  if (!a.Switch.ResultShown) ResultPageShow(a);
}

}  // namespace delvorin
