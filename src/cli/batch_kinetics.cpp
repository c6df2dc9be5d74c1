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

const char* ModelName(int model) {
  const KineticModelDescription* description = FindKineticModel(model);
  return description != nullptr ? description->Name : "none";
}

// A block of one record as the table would show it.
KineticValue BlockValue(const Analysis& a, int fc, const TCurveKinetics& rec, int block) {
  const KineticRowFit fit = RowFitOf(a, fc, rec);
  KineticTextOptions options = KineticTextOptionsOf(a);
  options.Intervals = false;
  const ParameterBlock& b = rec.Block(block);
  return {BlockShortName(block),
          b.Value,
          b.Sd,
          KineticBlockCell(rec, fit, block, options),
          b.SdAsymptotic,
          fit.Converged ? b.Ci : ParameterInterval{},
          BlockDetermined(rec, fit, block),
          KineticBlockInterval(rec, fit, block)};
}

// A derived column's value: the half-life and KD with the white-noise sd and interval
// they have, the second KDs with their first-order sd.
KineticValue DerivedJsonValue(const TCurveKinetics& rec, const KineticRowFit& fit,
                              DerivedColumn derived, const KineticTextOptions& options,
                              double value, double sd) {
  KineticValue v{DerivedKey(derived),
                 value,
                 sd,
                 DerivedCell(rec, fit, derived, options),
                 0,
                 ParameterInterval{},
                 DerivedDetermined(rec, fit, derived),
                 DerivedInterval(rec, fit, derived, options)};
  if (derived == DerivedColumn::HalfLife && fit.Converged)
    v.Ci = HalfLifeIntervalOf(rec.Block(BlockKd).Ci);
  if (derived == DerivedColumn::KD) {
    v.SdAsymptotic = KineticKDSdAsymptotic(rec);
    if (fit.Converged) v.Ci = rec.KdCi;
  }
  return v;
}

// The rows of the shown flow cell's table.
void CollectRows(Analysis& a, int fc, std::vector<KineticsRowReport>& rows) {
  const CellTable& grid = a.Page.Kinetics.KineticsGrid;
  const int model = a.Page.Kinetics.Settings(fc).KineticModel;
  const int resCol = KineticsColumn(a, kKinResSd);
  for (int row = 1; row < grid.RowCount(); ++row) {
    KineticsRowReport r;
    r.FlowCell = fc;
    r.Row = row;
    r.Label = grid.Text(0, row);
    double s = 0;
    double d = 0;
    int first = -1;
    for (int k = 0; k < KineticSlotCount(a); ++k) {
      const TCurveKinetics& rec = RecordAt(a, k);
      if (FlowCellAt(a, k) != fc || !(ConcentrationAt(a, k) > 0) || rec.TableRow != row) continue;
      if (first < 0) first = k;
      r.Curves.push_back(LoadedCurveAt(a, k));
      if (Drifts(rec)) {
        r.DriftCurves.push_back(LoadedCurveAt(a, k));
        r.Drifts.push_back(BlockValue(a, fc, rec, BlockDrift));
      }
      const StepSchedule steps = CurveStepSchedule(a, LoadedCurveAt(a, k));
      if (steps.JumpPerStep && steps.Count > 1) {
        r.StepJumpCurves.push_back(LoadedCurveAt(a, k));
        std::vector<KineticValue> jumps;
        for (int step = 0; step < steps.Count && step < kMaxSteps; ++step)
          jumps.push_back(BlockValue(a, fc, rec, StepJumpBlock(step)));
        r.StepJumps.push_back(std::move(jumps));
      }
      s += rec.SumOfSquares;
      d += rec.PointsUsed - rec.ParametersUsed;
    }
    if (first < 0) continue;
    r.Analyte = AnalyteAt(a, first);
    if (r.Analyte >= 1 && r.Analyte <= a.Page.Compound.AnalyteCount())
      r.Name = a.Page.Compound.AnalyteName(r.Analyte);
    const TCurveKinetics& rec = RecordAt(a, first);
    const KineticRowFit fit = RowFitOf(a, fc, rec);
    r.Converged = fit.Converged;
    r.Status = fit.Status;
    KineticTextOptions options = KineticTextOptionsOf(a);
    options.Intervals = false;
    for (int col = 1; col <= KineticsParameterColumns(model); ++col) {
      const int block = KineticsColumnBlock(model, col);
      const ParameterBlock& b = rec.Block(block);
      r.Values.push_back({BlockShortName(block), b.Value, b.Sd,
                          KineticBlockCell(rec, fit, block, options), b.SdAsymptotic,
                          fit.Converged ? b.Ci : ParameterInterval{},
                          BlockDetermined(rec, fit, block), KineticBlockInterval(rec, fit, block)});
    }
    const KineticModelDescription* description = FindKineticModel(model);
    for (DerivedColumn derived :
         description ? description->Derived : std::span<const DerivedColumn>()) {
      double value = 0, sd = 0;
      if (!DerivedValue(rec, derived, value, sd)) continue;
      r.Values.push_back(DerivedJsonValue(rec, fit, derived, options, value, sd));
    }
    r.ResidualSd = ResidualSdOf(s, d);
    if (resCol > 0) r.ResidualSdText = grid.Text(resCol, row);
    rows.push_back(std::move(r));
  }
}

}  // namespace

void WriteInterval(std::string_view key, const ParameterInterval& ci, JsonWriter& json) {
  if (ci.Computed == 0) {
    json.Null(key);
    return;
  }
  json.BeginArray(key);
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
  for (int fc = 1; fc <= 4; ++fc) {
    if (flowCell != 0 && fc != flowCell) continue;
    if (a.Page.Kinetics.Settings(fc).KineticModel == 0) continue;
    fits.push_back({fc, FitFlowCell(a, fc, nullptr)});
  }
  return fits;
}

KineticsReport CollectKinetics(Analysis& a, const std::vector<KineticsFitRecord>& fits) {
  KineticsReport report;
  KineticsPage& page = a.Page.Kinetics;
  const int tab = page.KinFcTab.ItemIndex;
  for (int fc = 1; fc <= 4 && a.DataLoaded; ++fc) {
    if (page.Settings(fc).KineticModel == 0) continue;
    page.KinFcTab.ItemIndex = fc - 1;
    KineticsPageShow(a);
    KineticsCellReport c;
    c.FlowCell = fc;
    c.Model = page.Settings(fc).KineticModel;
    for (const KineticsFitRecord& f : fits)
      if (f.FlowCell == fc && f.Result.Ran) {
        c.Fitted = true;
        c.Result = f.Result;
      }
    c.FitDone = page.Settings(fc).FitDone;
    c.Stale = page.ShownStale;
    c.ResidualSdText = page.ChisqLabel;
    const KineticDiagnostics d = ComputeKineticDiagnostics(a, fc);
    c.ResidualSd = d.ResidualSd;
    c.HasCorrelation = d.HasCorrelation;
    c.KaKdCorrelation = d.KaKdCorrelation;
    for (const BoundParameter& p : d.AtBound)
      c.AtBound.push_back(std::string(BlockShortName(p.Block)) + " of curve " +
                          std::to_string(p.Curve + 1) +
                          (p.AtUpper ? " at the rate limit" : " at 0"));
    c.HasNoise = d.HasNoise;
    c.Noise = d.Noise;
    c.NoiseRatio = d.NoiseRatio;
    c.Diagnostics = page.DiagnosticsLabel;
    c.Steps = CollectSteps(a, fc);
    const size_t firstRow = report.Rows.size();
    CollectRows(a, fc, report.Rows);
    for (size_t r = firstRow; r < report.Rows.size(); ++r) report.Rows[r].Stale = c.Stale;
    report.Cells.push_back(std::move(c));
  }
  page.KinFcTab.ItemIndex = tab;
  if (!report.Cells.empty()) KineticsPageShow(a);
  return report;
}

void WriteKinetics(const KineticsReport& report, JsonWriter& json) {
  json.BeginArray("kinetics");
  for (const KineticsCellReport& c : report.Cells) {
    json.BeginObject();
    json.Integer("flowCell", c.FlowCell);
    json.Integer("model", c.Model);
    json.String("modelName", ModelName(c.Model));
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
    if (c.HasCorrelation)
      json.Number("kaKdCorrelation", c.KaKdCorrelation);
    else
      json.Null("kaKdCorrelation");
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
    if (r.Status.empty())
      json.Null("status");
    else
      json.String("status", r.Status);
    for (const KineticValue& v : r.Values) WriteValue(v, json);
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
