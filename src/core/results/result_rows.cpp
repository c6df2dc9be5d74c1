/*
 * Turns the kinetics and affinity reports into ResultRows. CollectResultRows calls CollectKinetics
 * with no fit records, which shows each flow cell's Kinetics page in turn, pairs each kinetic row
 * with its flow cell's report, then appends one row per affinity report. Zero sds become NaN, an
 * interval keeps only the ends the data determine, and kinetic sds and Determined flags are kept
 * only for converged rows. Stale kinetic rows never count as converged.
 */
#include "core/results/result_rows.h"

#include "core/analysis.h"
#include "core/results/affinity_report.h"
#include "core/results/kinetics_report.h"
#include "fit/fit_status.h"
#include "fit/model_description.h"

namespace delvorin {

namespace {

// A number the program keeps as 0 for "none" (an sd, a correlation it did not compute).
double PositiveOrNone(double v) {
  // Zero and negative values become NaN; a NaN input also gives NaN because the comparison fails.
  return v > 0 ? v : kNoResult;
}

void SetRowInterval(ResultValue& v, const ParameterInterval& ci) {
  // An interval not computed leaves HasCi false; a computed side not determined stays NaN.
  if (ci.Computed == 0) return;
  v.HasCi = true;
  if (ci.LowDetermined != 0) v.CiLow = ci.Low;
  if (ci.HighDetermined != 0) v.CiHigh = ci.High;
}

// The unit of a kinetic row's value: the model's parameter unit, or the derived column's.
std::string KineticUnit(const KineticModelDescription* model, const KineticValue& v) {
  // Parameters take the model's unit for their block, or "" when the model or parameter is
  // unknown; derived values (Block -1) are "s" for halfLife and "M" otherwise.
  if (v.Block >= 0) {
    const ModelParameter* p = model != nullptr ? model->Parameter(v.Block) : nullptr;
    return p != nullptr ? p->Unit : "";
  }
  return v.Key == "halfLife" ? "s" : "M";
}

// The table's key of a kinetic value: KD and KD2 in capitals, as the affinity rows have them.
std::string KineticKey(const KineticValue& v) {
  // Matching the affinity keys lets Find("KD") reach both kinds of row, as the replicate summary
  // does.
  if (v.Key == "kD") return "KD";
  if (v.Key == "kD2") return "KD2";
  return v.Key;
}

ResultRow KineticRowOf(const Analysis& a, const KineticsCellReport& c, const KineticsRowReport& r) {
  const KineticModelDescription* model = FindKineticModel(c.Model);
  const KineticsCellSettings& cell = a.Page.Kinetics.Settings(c.FlowCell);
  ResultRow row;
  row.DataFile = a.DataFilePath;
  row.FlowCell = r.FlowCell;
  row.AnalyteRow = r.Row;
  row.Analyte = r.Analyte;
  row.AnalyteName = r.Name;
  row.Label = r.Label;
  row.Model = model != nullptr ? model->Name : "";
  row.Stale = r.Stale;
  // A row counts as fitted when the cell's fit is done, the cell is stale, or the row has any
  // status text.
  row.Fitted = c.FitDone || c.Stale || !r.Status.empty();
  row.Converged = row.Fitted && r.Converged && !r.Stale;
  // A converged row with no status text gets the "Fit OK" text.
  row.Status = r.Status.empty() && row.Converged ? std::string(FitStatusText(FitOk)) : r.Status;
  // An earlier fit's constants, of other curves or settings, are no results of these: the
  // row says why, as the page does.
  if (r.Stale) row.Status = kRefitNeeded;
  for (const KineticValue& k : r.Values) {
    ResultValue v;
    v.Key = KineticKey(k);
    v.Unit = KineticUnit(model, k);
    v.Value = k.Value;
    // The interval is copied as it stands; the kinetics report already empties it for an
    // unconverged fit.
    if (row.Converged) v.Sd = PositiveOrNone(k.Sd);
    SetRowInterval(v, k.Ci);
    v.Determined = row.Converged && k.Determined;
    // Only parameter blocks get a link; derived values keep "".
    if (k.Block >= 0) v.Link = k.Linked ? "global" : "local";
    // RmaxLink stays "" when the model shows no rmax column.
    if (k.Block == BlockRmax) row.RmaxLink = v.Link;
    row.Values.push_back(std::move(v));
  }
  if (row.Fitted) {
    row.ChiSquare = r.SumOfSquares;
    row.ResidualSd = r.ResidualSd;
    // The ratio needs a known noise above 0.
    if (c.HasNoise && c.Noise > 0) row.ResidualSdToNoise = r.ResidualSd / c.Noise;
    if (c.HasCorrelation) row.KaKdCorrelation = c.KaKdCorrelation;
  }
  // The flow cell's bound list is copied into every row of that cell.
  row.AtBound = c.AtBound;
  row.Curves = static_cast<int>(r.Curves.size());
  row.Points = r.Points;
  row.Drift = !r.DriftCurves.empty();
  row.SingleCycle = c.Steps.SingleCycle;
  row.WindowStart = cell.CommonStart;
  row.WindowEnd = cell.CommonEnd;
  return row;
}

ResultValue AffinityValueOf(const char* key, const char* unit, const AffinityValue& a,
                            bool converged) {
  ResultValue v;
  v.Key = key;
  v.Unit = unit;
  v.Value = a.Value;
  if (converged) v.Sd = PositiveOrNone(a.Sd);
  SetRowInterval(v, a.Ci);
  v.Determined = a.Determined;
  return v;
}

void AddAffinitySite(const AffinityRowReport& r, int site, ResultRow& row) {
  const AffinitySiteReport& s = r.Sites[site];
  // Site index 1 is the second site, whose keys end in "2".
  const bool two = site == 1;
  row.Values.push_back(AffinityValueOf(two ? "KD2" : "KD", "M", s.Kd, row.Converged));
  ResultValue rmax = AffinityValueOf(two ? "rmax2" : "rmax", "RU", s.Rmax, row.Converged);
  rmax.Link = s.RmaxLocal ? "local" : "global";
  row.Values.push_back(std::move(rmax));
  // Percent bound is given only for a converged fit that has it, with no interval.
  if (s.HasPercent && row.Converged) {
    ResultValue p;
    p.Key = two ? "percentBound2" : "percentBound";
    p.Unit = "%";
    p.Value = s.Percent;
    p.Sd = PositiveOrNone(s.PercentSd);
    p.Determined = s.Kd.Determined;
    row.Values.push_back(std::move(p));
  }
}

ResultRow AffinityRowOf(const Analysis& a, const AffinityRowReport& r) {
  ResultRow row;
  row.DataFile = a.DataFilePath;
  row.FlowCell = r.FlowCell;
  row.Analyte = r.Analyte;
  row.AnalyteName = r.Name;
  row.Model = kAffinityModel;
  row.Fitted = r.Fitted || !r.Status.empty();
  // Converged needs r.Fitted, while Fitted is also true when only a status text exists.
  row.Converged = r.Fitted && r.Converged;
  row.Status = r.Status.empty() && row.Converged ? std::string(FitStatusText(FitOk)) : r.Status;
  row.TwoSites = r.TwoSites;
  row.WindowStart = r.WindowStart;
  row.WindowEnd = r.WindowEnd;
  // A row that has only a status gets no values.
  if (r.Fitted) {
    AddAffinitySite(r, 0, row);
    if (r.TwoSites) AddAffinitySite(r, 1, row);
    ResultValue global = AffinityValueOf("globalRmax", "RU", r.GlobalRmax, row.Converged);
    global.Link = "global";
    // A global Rmax that was not fitted as its own parameter gets no sd.
    if (!r.GlobalRmaxFitted) global.Sd = kNoResult;
    row.Values.push_back(std::move(global));
    row.RmaxLink = r.Sites[0].RmaxLocal ? "local" : "global";
  }
  // Without responses, chi-square and residual sd stay NaN.
  if (r.Responses > 0) {
    row.ChiSquare = r.ChiSquare;
    row.ResidualSd = r.ResidualSd;
  }
  row.Curves = r.Injections;
  row.Points = r.Responses;
  return row;
}

}  // namespace

const ResultValue* ResultRow::Find(std::string_view key) const {
  for (const ResultValue& v : Values)
    if (v.Key == key) return &v;
  return nullptr;
}

std::vector<ResultRow> CollectResultRows(Analysis& a) {
  std::vector<ResultRow> rows;
  // No fit records are passed, so each cell's Fitted stays false.
  const KineticsReport kinetics = CollectKinetics(a, {});
  // CollectKinetics adds one cell per flow cell, so each kinetic row yields exactly one ResultRow.
  for (const KineticsRowReport& r : kinetics.Rows)
    for (const KineticsCellReport& c : kinetics.Cells)
      if (c.FlowCell == r.FlowCell) rows.push_back(KineticRowOf(a, c, r));
  for (const AffinityRowReport& r : CollectAffinity(a)) rows.push_back(AffinityRowOf(a, r));
  return rows;
}

}  // namespace delvorin
