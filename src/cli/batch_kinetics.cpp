/*
 * Runs the kinetic fit of each selected flow cell and writes the kinetics part of the JSON summary
 * as two arrays. RunKineticFits walks flow cells 1 to 4 and skips a cell without a kinetic model
 * or other than the one asked for; each remaining cell gets one record built from what FitFlowCell
 * returns. WriteKinetics then writes one object per cell report and one per table row. Each
 * parameter expands through WriteValue into a fixed set of suffixed keys, and WriteInterval turns
 * an interval into a two-element array or null.
 */
#include "cli/batch_kinetics.h"

#include <cmath>

#include "cli/json_writer.h"
#include "core/analysis.h"
#include "core/kinetics/derived_columns.h"
#include "core/kinetics/kinetic_texts.h"
#include "core/kinetics/kinetics_diagnostics.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/kinetics/kinetics_steps.h"
#include "fit/drift_terms.h"
#include "fit/fit_status.h"
#include "fit/model_description.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// Falls back to "none" when FindKineticModel finds no description for the number, so "modelName"
// is always a string.
const char* ModelName(int model) {
  const KineticModelDescription* description = FindKineticModel(model);
  return description != nullptr ? description->Name : "none";
}

}  // namespace

void WriteInterval(std::string_view key, const ParameterInterval& ci, JsonWriter& json) {
  // When no interval was computed, the key itself is null rather than an array of two nulls, so a
  // reader can tell "not computed" from "open on both sides".
  if (ci.Computed == 0) {
    json.Null(key);
    return;
  }
  json.BeginArray(key);
  // Each side is written on its own, so an interval open upward comes out as, e.g., [0.02, null].
  if (ci.LowDetermined != 0)
    json.Number("", ci.Low);
  else
    json.Null("");
  if (ci.HighDetermined != 0)
    json.Number("", ci.High);
  else
    json.Null("");
  json.EndArray();
}

namespace {

// One parameter: its value and sd as before, the white-noise sd, the interval (a side null
// where the data leave it open, null when none was computed) and whether it is determined.
void WriteValue(const KineticValue& v, JsonWriter& json) {
  // Every key derives from v.Key, so a parameter keyed "ka" yields ka, kaSd, kaText,
  // kaSdAsymptotic, kaCi, kaCiText and kaDetermined in the enclosing object.
  json.Number(v.Key, v.Value);
  json.Number(v.Key + "Sd", v.Sd);
  json.String(v.Key + "Text", v.Text);
  json.Number(v.Key + "SdAsymptotic", v.SdAsymptotic);
  WriteInterval(v.Key + "Ci", v.Ci, json);
  json.String(v.Key + "CiText", v.CiText);
  json.Bool(v.Key + "Determined", v.Determined);
}

}  // namespace

std::vector<KineticsFitRecord> RunKineticFits(Analysis& a, int flowCell) {
  std::vector<KineticsFitRecord> fits;
  // Flow cell 0 means every cell, in the order 1 to 4. A cell whose model setting is 0 is skipped,
  // so the result may be empty.
  for (int fc = 1; fc <= 4; ++fc) {
    if (flowCell != 0 && fc != flowCell) continue;
    if (a.Page.Kinetics.Settings(fc).KineticModel == 0) continue;
    // FitFlowCell gets nullptr as its third argument, and the record pairs the flow cell number
    // with what it returns.
    fits.push_back({fc, FitFlowCell(a, fc, nullptr)});
  }
  return fits;
}

void WriteKinetics(const KineticsReport& report, JsonWriter& json) {
  json.BeginArray("kinetics");
  for (const KineticsCellReport& c : report.Cells) {
    json.BeginObject();
    json.Integer("flowCell", c.FlowCell);
    json.Integer("model", c.Model);
    json.String("modelName", ModelName(c.Model));
    // Status, iterations and attempts are written only for a fitted cell; for an unfitted one
    // these keys are left out rather than written as null.
    json.Bool("fitted", c.Fitted);
    if (c.Fitted) {
      json.Integer("status", c.Result.Status);
      json.String("statusText", FitStatusText(c.Result.Status));
      json.Integer("iterations", c.Result.Iterations);
      json.Integer("attempts", c.Result.Attempts);
    }
    json.Bool("fitDone", c.FitDone);
    json.Bool("stale", c.Stale);
    json.Number("residualSd", c.ResidualSd);
    json.String("residualSdText", c.ResidualSdText);
    // Without a correlation the key is still present as null, unlike the fit keys above, which are
    // omitted.
    if (c.HasCorrelation)
      json.Number("kaKdCorrelation", c.KaKdCorrelation);
    else
      json.Null("kaKdCorrelation");
    // Names of the parameters reported at a bound; the array is empty when there are none.
    json.BeginArray("atBound");
    for (const std::string& p : c.AtBound) json.String("", p);
    json.EndArray();
    if (c.HasNoise) {
      json.Number("noise", c.Noise);
      json.Number("residualSdToNoise", c.NoiseRatio);
    } else {
      json.Null("noise");
      json.Null("residualSdToNoise");
    }
    json.String("diagnostics", c.Diagnostics);
    // The cell's steps go into the same object before it is closed.
    WriteSteps(c.Steps, json);
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("kineticsRows");
  for (const KineticsRowReport& r : report.Rows) {
    json.BeginObject();
    json.Integer("flowCell", r.FlowCell);
    json.Integer("row", r.Row);
    json.Integer("analyte", r.Analyte);
    json.String("name", r.Name);
    json.String("label", r.Label);
    json.BeginArray("curves");
    for (int c : r.Curves) json.Integer("", c);
    json.EndArray();
    json.Bool("converged", r.Converged);
    // An empty status string becomes null.
    if (r.Status.empty())
      json.Null("status");
    else
      json.String("status", r.Status);
    // The row's parameters are spread flat into the row object rather than nested under a key.
    for (const KineticValue& v : r.Values) WriteValue(v, json);
    // Drifts and DriftCurves are read in parallel, so entry i of each belongs to the same curve.
    // The "drifts" key is omitted for a row without drift terms.
    if (!r.Drifts.empty()) {
      json.BeginArray("drifts");
      for (size_t i = 0; i < r.Drifts.size(); ++i) {
        json.BeginObject();
        json.Integer("curve", r.DriftCurves[i]);
        WriteValue(r.Drifts[i], json);
        json.EndObject();
      }
      json.EndArray();
    }
    // StepJumps[i] holds the jumps of curve StepJumpCurves[i]. Each jump gets its own object
    // because WriteValue writes named keys, not a bare value.
    if (!r.StepJumps.empty()) {
      json.BeginArray("stepJumps");
      for (size_t i = 0; i < r.StepJumps.size(); ++i) {
        json.BeginObject();
        json.Integer("curve", r.StepJumpCurves[i]);
        json.BeginArray("jumps");
        for (const KineticValue& v : r.StepJumps[i]) {
          json.BeginObject();
          WriteValue(v, json);
          json.EndObject();
        }
        json.EndArray();
        json.EndObject();
      }
      json.EndArray();
    }
    json.Number("residualSd", r.ResidualSd);
    json.String("residualSdText", r.ResidualSdText);
    json.Bool("stale", r.Stale);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace delvorin
