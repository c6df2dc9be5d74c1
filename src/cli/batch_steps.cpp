/*
 * Writes the steps report of a single-cycle flow cell into the JSON object already open: its
 * option flags and shared step rows. When the steps are not shared by all curves, it adds a list
 * of step rows for each curve.
 */
#include "cli/batch_steps.h"

#include <cmath>

#include "cli/json_writer.h"

namespace delvorin {

namespace {

void WriteRows(const char* key, const std::vector<StepRowReport>& rows, JsonWriter& json) {
  json.BeginArray(key);
  for (const StepRowReport& r : rows) {
    json.BeginObject();
    json.Number("start", r.Start);
    json.Number("end", r.End);
    // A concentration that is not a finite number is written as null.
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

void WriteSteps(const FlowCellStepsReport& steps, JsonWriter& json) {
  if (!steps.SingleCycle) return;
  json.Bool("singleCycle", true);
  json.Bool("stepsForAll", steps.ForAll);
  json.Bool("jumpPerStep", steps.JumpPerStep);
  json.Bool("checkStepConcentrations", steps.CheckConcentrations);
  WriteRows("steps", steps.Rows, json);
  // Steps shared by all curves need no per-curve list.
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
