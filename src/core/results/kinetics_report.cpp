/*
 * Reads the kinetic results off the Kinetics page, one flow cell at a time. CollectKinetics
 * selects each flow cell tab whose model is not 0 and calls KineticsPageShow. It then copies that
 * cell's labels and diagnostics and calls CollectTableRows, which reads the grid that was just
 * shown. Each table row is matched to the kinetics slots whose flow cell, positive concentration
 * and TableRow agree with it. Parameter and derived values come from the first matching slot's
 * record, while sum of squares, degrees of freedom and points are summed over all matching slots.
 * The order matters: reading before showing would give the previous cell's table, and the chosen
 * tab is restored at the end.
 */
#include "core/results/kinetics_report.h"

#include "core/analysis.h"
#include "core/kinetics/derived_columns.h"
#include "core/kinetics/kinetic_texts.h"
#include "core/kinetics/kinetics_diagnostics.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/kinetics/kinetics_steps.h"
#include "fit/drift_terms.h"
#include "fit/model_description.h"

namespace delvorin {

namespace {

// A block of one record as the table would show it.
KineticValue ReportBlockValue(const Analysis& a, int fc, const TCurveKinetics& rec, int block) {
  // The row fit decides whether the interval is kept: an unconverged fit gets an empty
  // ParameterInterval instead of the block's Ci.
  const KineticRowFit fit = RowFitOf(a, fc, rec);
  KineticTextOptions options = KineticTextOptionsOf(a);
  // The interval has its own field, filled by KineticBlockInterval, so the cell text is made
  // without it.
  options.Intervals = false;
  const ParameterBlock& b = rec.Block(block);
  // Fields follow KineticValue's order; Block and Linked keep their defaults (-1, false), so drift
  // and step-jump values carry no block.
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
KineticValue ReportDerivedValue(const TCurveKinetics& rec, const KineticRowFit& fit,
                                DerivedColumn derived, const KineticTextOptions& options,
                                double value, double sd) {
  // SdAsymptotic and Ci start empty and only half-life and KD fill them below; Block stays -1,
  // which KineticUnit uses to tell derived numbers from parameters.
  KineticValue v{DerivedKey(derived),
                 value,
                 sd,
                 DerivedCell(rec, fit, derived, options),
                 0,
                 ParameterInterval{},
                 DerivedDetermined(rec, fit, derived),
                 DerivedInterval(rec, fit, derived, options)};
  // The half-life interval is derived from the kd block's interval, and only for a converged fit.
  if (derived == DerivedColumn::HalfLife && fit.Converged)
    v.Ci = HalfLifeIntervalOf(rec.Block(BlockKd).Ci);
  // KD always gets its asymptotic sd but gets rec.KdCi only when converged; other derived columns
  // keep 0 and an empty interval.
  if (derived == DerivedColumn::KD) {
    v.SdAsymptotic = KineticKDSdAsymptotic(rec);
    if (fit.Converged) v.Ci = rec.KdCi;
  }
  return v;
}

// Whether a block follows a link on any of the row's curves: the row's value is then one
// shared by its curves.
bool RowBlockLinked(const Analysis& a, const std::vector<int>& curves, int block) {
  const std::vector<TCurveKinetics>& records = a.Store.Info().Kinetics;
  // Curves are indexes into the kinetics records; negative or out-of-range ones are skipped rather
  // than read.
  for (int c : curves)
    if (c >= 0 && static_cast<size_t>(c) < records.size() &&
        records[static_cast<size_t>(c)].Block(block).Linked != 0)
      return true;
  return false;
}

// The rows of the shown flow cell's table.
void CollectTableRows(Analysis& a, int fc, std::vector<KineticsRowReport>& rows) {
  const CellTable& grid = a.Page.Kinetics.KineticsGrid;
  const int model = a.Page.Kinetics.Settings(fc).KineticModel;
  // Looked up once per table; 0 or less means there is no residual sd column, and ResidualSdText
  // stays empty.
  const int resCol = KineticsColumn(a, kKinResSd);
  // Row 0 is skipped; column 0 holds the row label.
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
      // A slot belongs to the row when its flow cell is fc, its concentration is above 0 (which
      // also rejects NaN) and its record names this row; every slot is scanned for each row.
      if (FlowCellAt(a, k) != fc || !(ConcentrationAt(a, k) > 0) || rec.TableRow != row) continue;
      // The first matching slot supplies the analyte, record and fit used for the whole row.
      if (first < 0) first = k;
      r.Curves.push_back(LoadedCurveAt(a, k));
      if (Drifts(rec)) {
        r.DriftCurves.push_back(LoadedCurveAt(a, k));
        r.Drifts.push_back(ReportBlockValue(a, fc, rec, BlockDrift));
      }
      const StepSchedule steps = CurveStepSchedule(a, LoadedCurveAt(a, k));
      // Jumps are listed only with one jump per step and more than one step, and at most kMaxSteps
      // of them.
      if (steps.JumpPerStep && steps.Count > 1) {
        r.StepJumpCurves.push_back(LoadedCurveAt(a, k));
        std::vector<KineticValue> jumps;
        for (int step = 0; step < steps.Count && step < kMaxSteps; ++step)
          jumps.push_back(ReportBlockValue(a, fc, rec, StepJumpBlock(step)));
        r.StepJumps.push_back(std::move(jumps));
      }
      s += rec.SumOfSquares;
      // Summed over the row's curves, e.g. two curves of 100 points and 3 parameters each give d =
      // 194.
      d += rec.PointsUsed - rec.ParametersUsed;
      r.Points += rec.PointsUsed;
    }
    // A table row no slot points to yields no report.
    if (first < 0) continue;
    r.Analyte = AnalyteAt(a, first);
    // The analyte number must lie in 1..AnalyteCount before its name is read; otherwise Name stays
    // empty.
    if (r.Analyte >= 1 && r.Analyte <= a.Page.Compound.AnalyteCount())
      r.Name = a.Page.Compound.AnalyteName(r.Analyte);
    const TCurveKinetics& rec = RecordAt(a, first);
    const KineticRowFit fit = RowFitOf(a, fc, rec);
    r.Converged = fit.Converged;
    r.Status = fit.Status;
    KineticTextOptions options = KineticTextOptionsOf(a);
    options.Intervals = false;
    // Unlike ReportBlockValue, these values carry their block and whether any of the row's curves
    // link it.
    for (int col = 1; col <= KineticsParameterColumns(model); ++col) {
      const int block = KineticsColumnBlock(model, col);
      const ParameterBlock& b = rec.Block(block);
      r.Values.push_back({BlockShortName(block), b.Value, b.Sd,
                          KineticBlockCell(rec, fit, block, options), b.SdAsymptotic,
                          fit.Converged ? b.Ci : ParameterInterval{},
                          BlockDetermined(rec, fit, block), KineticBlockInterval(rec, fit, block),
                          block, RowBlockLinked(a, r.Curves, block)});
    }
    // An unknown model gives an empty span and so no derived values; a derived column DerivedValue
    // cannot compute is left out.
    const KineticModelDescription* description = FindKineticModel(model);
    for (DerivedColumn derived :
         description ? description->Derived : std::span<const DerivedColumn>()) {
      double value = 0, sd = 0;
      if (!DerivedValue(rec, derived, value, sd)) continue;
      r.Values.push_back(ReportDerivedValue(rec, fit, derived, options, value, sd));
    }
    r.ResidualSd = ResidualSdOf(s, d);
    r.SumOfSquares = s;
    if (resCol > 0) r.ResidualSdText = grid.Text(resCol, row);
    rows.push_back(std::move(r));
  }
}

}  // namespace

KineticsReport CollectKinetics(Analysis& a, const std::vector<KineticsFitRecord>& fits) {
  KineticsReport report;
  KineticsPage& page = a.Page.Kinetics;
  const int tab = page.KinFcTab.ItemIndex;
  int lastShown = 0;
  // Without loaded data the loop runs no cell, so the report is empty and only the tab index is
  // written back.
  for (int fc = 1; fc <= 4 && a.DataLoaded; ++fc) {
    if (page.Settings(fc).KineticModel == 0) continue;
    // Selecting the tab and showing the page rebuilds the grid and labels that everything below
    // reads.
    page.KinFcTab.ItemIndex = fc - 1;
    KineticsPageShow(a);
    lastShown = fc;
    KineticsCellReport c;
    c.FlowCell = fc;
    c.Model = page.Settings(fc).KineticModel;
    // If several runs are recorded for the cell, the last one that ran wins.
    for (const KineticsFitRecord& f : fits)
      if (f.FlowCell == fc && f.Result.Ran) {
        c.Fitted = true;
        c.Result = f.Result;
      }
    c.FitDone = page.Settings(fc).FitDone;
    // ShownStale is read after the page is shown, and it is given to every row this cell adds.
    c.Stale = page.ShownStale;
    c.ResidualSdText = page.ChisqLabel;
    const KineticDiagnostics d = ShownKineticDiagnostics(a, fc);
    c.ResidualSd = d.ResidualSd;
    c.HasCorrelation = d.HasCorrelation;
    c.KaKdCorrelation = d.KaKdCorrelation;
    // Curves count from 0 here and from 1 in the text, so curve index 2 at the upper bound reads
    // "… of curve 3 at the rate limit".
    for (const BoundParameter& p : d.AtBound)
      c.AtBound.push_back(std::string(BlockShortName(p.Block)) + " of curve " +
                          std::to_string(p.Curve + 1) +
                          (p.AtUpper ? " at the rate limit" : " at 0"));
    c.HasNoise = d.HasNoise;
    c.Noise = d.Noise;
    c.NoiseRatio = d.NoiseRatio;
    c.Diagnostics = page.DiagnosticsLabel;
    c.Steps = CollectSteps(a, fc);
    // Marks where this cell's rows begin, so only they receive its Stale flag.
    const size_t firstRow = report.Rows.size();
    CollectTableRows(a, fc, report.Rows);
    for (size_t r = firstRow; r < report.Rows.size(); ++r) report.Rows[r].Stale = c.Stale;
    report.Cells.push_back(std::move(c));
  }
  // The page goes back to the flow cell it showed; collecting changed nothing, so when that
  // is the one shown last it is shown already.
  page.KinFcTab.ItemIndex = tab;
  // The page is shown again only when a cell was shown and the flow cell the page now names
  // differs from the last one shown.
  if (!report.Cells.empty() && KineticsFlowCell(a) != lastShown) KineticsPageShow(a);
  return report;
}

}  // namespace delvorin
