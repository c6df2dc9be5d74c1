#include "cli/batch_steps.h"

#include <cmath>

#include "cli/json_writer.h"
#include "core/analysis.h"
#include "core/kinetics/kinetics_steps.h"
#include "core/kinetics/kinetics_support.h"

namespace delvorin {

namespace {

// The flow cell's curves of the kinetics slot.
std::vector<int> CurvesOf(const Analysis& a, int fc) {
  const CurveInfo& info = a.Store.Info();
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  std::vector<int> curves;
  for (int q = 0; slot.Allocated() && q < slot.CurveCount; ++q) {
    const int c = LoadedCurveAt(slot, info, q);
    if (c >= 0 && FlowCellOf(info, c) == fc) curves.push_back(c);
  }
  return curves;
}

std::vector<StepRowReport> RowsOf(const std::vector<StepRow>& rows, double top) {
  std::vector<StepRowReport> out;
  for (const StepRow& row : rows)
    out.push_back(
        {row.Start, row.End, StepConcentration(row.Concentration, top), row.Concentration});
  return out;
}

double TopOf(const Analysis& a, int c) {
  return c >= 0 ? a.Store.Info().Kinetics[Index(c)].Value(BlockConc) : NAN;
}

void WriteRows(const char* key, const std::vector<StepRowReport>& rows, JsonWriter& json) {
  json.BeginArray(key);
  for (const StepRowReport& r : rows) {
    json.BeginObject();
    json.Number("start", r.Start);
    json.Number("end", r.End);
    if (std::isfinite(r.Concentration))
      json.Number("concentration", r.Concentration);
    else
      json.Null("concentration");
    json.String("text", r.Text);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

FlowCellStepsReport CollectSteps(const Analysis& a, int fc) {
  const FlowCellSteps& steps = a.Page.Kinetics.Settings(fc).Steps;
  FlowCellStepsReport out;
  out.SingleCycle = steps.SingleCycle;
  if (!steps.SingleCycle) return out;
  out.ForAll = steps.ForAll;
  out.JumpPerStep = steps.JumpPerStep;
  out.CheckConcentrations = steps.CheckConcentrations;
  const std::vector<int> curves = CurvesOf(a, fc);
  out.Rows = RowsOf(steps.Rows, TopOf(a, curves.empty() ? -1 : curves.front()));
  if (!steps.ForAll)
    for (int c : curves) out.Curves.push_back({c, RowsOf(steps.RowsOf(c), TopOf(a, c))});
  return out;
}

void WriteSteps(const FlowCellStepsReport& steps, JsonWriter& json) {
  if (!steps.SingleCycle) return;
  json.Bool("singleCycle", true);
  json.Bool("stepsForAll", steps.ForAll);
  json.Bool("jumpPerStep", steps.JumpPerStep);
  json.Bool("checkStepConcentrations", steps.CheckConcentrations);
  WriteRows("steps", steps.Rows, json);
  if (steps.ForAll) return;
  json.BeginArray("curveSteps");
  for (const CurveStepsReport& c : steps.Curves) {
    json.BeginObject();
    json.Integer("curve", c.Curve);
    WriteRows("steps", c.Rows, json);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace delvorin
