/*
 * Compares the kinetic models of the flow cells that have one, adopts a chosen row on request and
 * writes the held comparisons to JSON. RunModelComparisons stores each comparison in the analysis
 * through KeepComparison. AdoptComparedModels sets the CompareModelsGroup control for each
 * compared cell, and WriteModelComparisons reads the comparisons back with FindComparison. Models
 * and Result.Scores are indexed alike, and the tests and the verdict name models by their index
 * into Models.
 */
#include "cli/batch_model_comparison.h"

#include "cli/json_writer.h"
#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/kinetics/model_adoption.h"
#include "core/kinetics/model_comparison_texts.h"
#include "fit/fit_status.h"

namespace delvorin {

namespace {

// Rows count from 1 in the JSON while i counts from 0, so model index 2 is row 3; the score at the
// same index belongs to this model.
void WriteRow(const FlowCellComparison& c, size_t i, JsonWriter& json) {
  const ComparedModel& m = c.Models[i];
  json.BeginObject();
  json.Integer("row", static_cast<long long>(i) + 1);
  json.String("model", m.Name);
  json.Integer("modelNumber", m.Model);
  json.Bool("drift", m.Drift);
  json.String("status", FitStatusText(m.Status));
  json.Integer("freeParameters", m.Summary.FreeParameters);
  json.Integer("points", m.Summary.Points);
  json.Number("chiSquare", m.Summary.ChiSquare);
  const ModelScore& s = c.Result.Scores[i];
  json.Bool("scored", s.Valid);
  // An invalid score keeps only the "scored" flag. The ratio to noise is written only when it is
  // above zero.
  if (s.Valid) {
    json.Number("residualSd", s.ResidualSd);
    if (s.SdOverNoise > 0) json.Number("residualSdOverNoise", s.SdOverNoise);
    json.Number("aicc", s.Aicc);
    json.Number("deltaAicc", s.DeltaAicc);
    json.Number("bic", s.Bic);
  }
  json.Bool("overFit", m.Summary.Undetermined);
  // The second component's rate is written only when it is above zero.
  if (m.Summary.SecondRate > 0) json.Number("secondComponentRate", m.Summary.SecondRate);
  json.Bool("withinEdges", WithinEdges(m.Summary));
  json.EndObject();
}

void WriteTests(const FlowCellComparison& c, JsonWriter& json) {
  json.BeginArray("nestedTests");
  for (const NestedTest& t : c.Result.Tests) {
    json.BeginObject();
    // Pair.Simple and Pair.Complex index into Models; F and p are written only for a valid test.
    json.String("simple", c.Models[static_cast<size_t>(t.Pair.Simple)].Name);
    json.String("complex", c.Models[static_cast<size_t>(t.Pair.Complex)].Name);
    json.Bool("approximate", t.Pair.Approximate);
    json.Bool("valid", t.Valid);
    if (t.Valid) {
      json.Number("f", t.F);
      json.Number("p", t.PValue);
    }
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

std::vector<int> RunModelComparisons(Analysis& a, int flowCell) {
  std::vector<int> cells;
  for (int fc = 1; fc <= 4; ++fc) {
    if (flowCell != 0 && fc != flowCell) continue;
    if (a.Page.Kinetics.Settings(fc).KineticModel == 0) continue;
    FlowCellComparison c = CompareFlowCellModels(a, fc, nullptr);
    // A comparison with no models is neither kept nor returned as compared.
    if (c.Models.empty()) continue;
    // The comparison is moved into the analysis, where FindComparison and HeldComparisonRow find
    // it later.
    KeepComparison(a, std::move(c));
    cells.push_back(fc);
  }
  return cells;
}

bool AdoptComparedModels(Analysis& a, const std::vector<int>& cells, int row, std::string& error) {
  for (const int fc : cells) {
    // The control value is "FC:ROW", e.g. "2:3" for row 3 of flow cell 2. The first refusal stops
    // the loop, and cells earlier in the list keep the row they took.
    error = SetControl(a, "CompareModelsGroup", std::to_string(fc) + ":" + std::to_string(row));
    if (!error.empty()) return false;
  }
  return true;
}

void WriteModelComparisons(const Analysis& a, JsonWriter& json) {
  bool any = false;
  // With no comparison in any cell, "modelComparison" is left out entirely rather than written as
  // an empty array.
  for (int fc = 1; fc <= 4; ++fc) any = any || FindComparison(a, fc) != nullptr;
  if (!any) return;
  json.BeginArray("modelComparison");
  for (int fc = 1; fc <= 4; ++fc) {
    const FlowCellComparison* c = FindComparison(a, fc);
    if (c == nullptr) continue;
    json.BeginObject();
    json.Integer("flowCell", fc);
    json.BeginArray("rows");
    for (size_t i = 0; i < c->Models.size(); ++i) WriteRow(*c, i, json);
    json.EndArray();
    WriteTests(*c, json);
    const ModelVerdict& v = c->Result.Verdict;
    // A negative Best or Chosen leaves its key out.
    if (v.Best >= 0) json.String("best", c->Models[static_cast<size_t>(v.Best)].Name);
    if (v.Chosen >= 0) json.String("chosen", c->Models[static_cast<size_t>(v.Chosen)].Name);
    json.BeginArray("edgeFits");
    for (const int i : v.EdgeFits) json.String({}, c->Models[static_cast<size_t>(i)].Name);
    json.EndArray();
    json.BeginArray("overFits");
    for (const int i : v.OverFits) json.String({}, c->Models[static_cast<size_t>(i)].Name);
    json.EndArray();
    json.String("verdict", ComparisonVerdict(*c));
    json.Integer("adoptedRow", HeldComparisonRow(a, fc));
    // false: the curves or the fit settings changed after the comparison.
    json.Bool("current", ComparisonCurrent(a, fc));
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace delvorin
