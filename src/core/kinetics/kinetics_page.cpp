// The Kinetics page's model: the table's layout and rows, the residual sds and residuals,
// and the handlers of the page's own controls.
#include "core/kinetics/kinetics_page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/analysis.h"
#include "core/cell_checks.h"
#include "core/concentration_unit.h"
#include "core/flags.h"
#include "core/kinetics/derived_columns.h"
#include "core/kinetics/kinetic_texts.h"
#include "core/kinetics/kinetics_diagnostics.h"
#include "core/kinetics/kinetics_drift.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "core/kinetics/kinetics_intervals.h"
#include "core/kinetics/kinetics_row_status.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/kinetics/kinetics_steps.h"
#include "core/kinetics/kinetics_units.h"
#include "core/kinetics/rate_bounds.h"
#include "core/scheme.h"
#include "core/stages/reference.h"
#include "core/undo/undo_recording.h"
#include "fit/fit_param.h"
#include "fit/kinetic_model.h"
#include "fit/model_description.h"
#include "fit/number_check.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// The curves whose residuals the residual sds wrote while they had the curve's model values
// at hand (Done[k] set), so that the residuals right after them skip those curves.
struct ResidualsWritten {
  std::vector<char> Done;
};

// The "Res sd" column and ChisqLabel, then the residuals (below).
void ShowStatistics(Analysis& a);

size_t At(int i) {
  return static_cast<size_t>(i);
}

KineticsCellSettings& Shown(Analysis& a) {
  return a.Page.Kinetics.Settings(KineticsFlowCell(a));
}

int ShownModel(const Analysis& a) {
  return a.Page.Kinetics.Settings(KineticsFlowCell(a)).KineticModel;
}

// Whether curve k of slot s passes the tool bar's analyte selector.
bool PassesAnalyteSelector(const Analysis& a, int analyte) {
  const int chosen = a.AnalyteListBox.ItemIndex;
  return chosen <= 0 || chosen == analyte;
}

void ShowWarning(Analysis& a, const char* text) {
  a.Page.Kinetics.KinWarningLabel.Text = text;
  a.Page.Kinetics.KinWarningLabel.Visible = true;
  a.Page.Kinetics.NoKinWarnVisible = false;
}

// The texts of one row's cells from the record of its first curve. A row whose fit did not
// converge shows its values grey ("!"): they are where the fit stopped, not results.
void FillRowCells(Analysis& a, int row, const TCurveKinetics& record) {
  KineticsPage& page = a.Page.Kinetics;
  CellTable& grid = page.KineticsGrid;
  const int model = ShownModel(a);
  const KineticRowFit fit = RowFitOf(a, KineticsFlowCell(a), record);
  const KineticTextOptions options = KineticTextOptionsOf(a);
  const std::string mark = fit.Converged ? "" : "!";
  for (int col = 1; col <= KineticsParameterColumns(model); ++col) {
    const int block = KineticsColumnBlock(model, col);
    const ParameterBlock& b = record.Block(block);
    grid.SetText(col, row, mark + KineticBlockCell(record, fit, block, options));
    grid.SetFitFixed(col, row, b.Fit == 0);
  }
  const KineticModelDescription* description = FindKineticModel(model);
  if (description == nullptr) return;
  int col = KineticsParameterColumns(model);
  for (DerivedColumn derived : description->Derived)
    grid.SetText(++col, row, mark + DerivedCell(record, fit, derived, options));
}

// The first curve of the flow cell with a concentration above 0 shown in table row `row`.
int FirstCurveOfRow(const Analysis& a, int fc, int row) {
  for (int k = 0; k < KineticSlotCount(a); ++k)
    if (FlowCellAt(a, k) == fc && ConcentrationAt(a, k) > 0 && RecordAt(a, k).TableRow == row)
      return k;
  return -1;
}

// The curves of an analyte on a flow cell with a concentration above 0, in slot order.
std::vector<int> AnalyteCurves(const Analysis& a, int fc, int analyte) {
  std::vector<int> curves;
  const int count = KineticSlotCount(a);
  for (int k = 0; k < count; ++k)
    if (FlowCellAt(a, k) == fc && ConcentrationAt(a, k) > 0 && AnalyteAt(a, k) == analyte)
      curves.push_back(k);
  return curves;
}

// The table rows: one per analyte, or one per curve of the analyte whose constants are its
// own. Returns the number of rows.
int FillTableRows(Analysis& a, int fc) {
  KineticsPage& page = a.Page.Kinetics;
  CellTable& grid = page.KineticsGrid;
  const int count = KineticSlotCount(a);
  for (int k = 0; k < count; ++k)
    if (FlowCellAt(a, k) == fc && !(ConcentrationAt(a, k) > 0)) RecordAt(a, k).TableRow = 0;
  const std::vector<KineticsTableRow> table = KineticsTableRows(a, fc);
  const int rows = static_cast<int>(table.size());
  grid.SetSize(grid.ColCount(), rows + 1);
  for (int row = 1; row <= rows; ++row) {
    const KineticsTableRow& r = table[static_cast<size_t>(row - 1)];
    grid.ClearRow(row);
    grid.SetText(0, row, r.Label);
    // Every constant of a shared row's curves follows curves elsewhere: its first curve has
    // the row, and the others share it rather than keep a row number of an earlier layout,
    // which may now be another analyte's (an edit of that row would reach them).
    if (r.Shared)
      for (int k : AnalyteCurves(a, fc, r.Analyte)) RecordAt(a, k).TableRow = row;
    else
      RecordAt(a, r.Curve).TableRow = row;
  }
  // A curve sharing constants with others of its analyte shows on the row of the curve its
  // kd follows.
  std::vector<TCurveKinetics>& records = a.Store.Info().Kinetics;
  for (const KineticsTableRow& r : table) {
    if (r.Shared) continue;
    for (int k : AnalyteCurves(a, fc, r.Analyte)) {
      TCurveKinetics& record = RecordAt(a, k);
      if (HasOwnRow(record)) continue;
      const int target = record.Block(BlockKd).LinkTarget;
      if (target >= 0 && At(target) < records.size())
        record.TableRow = records[At(target)].TableRow;
    }
  }
  grid.SetSize(grid.ColCount(), rows + 1);
  for (int row = 1; row <= rows; ++row) {
    const int k = FirstCurveOfRow(a, fc, row);
    if (k >= 0) FillRowCells(a, row, RecordAt(a, k));
  }
  return rows;
}

// The sums of the rows of the table for the flow cell: sum of squares and degrees of
// freedom per row (index 0 unused).
struct RowSums {
  std::vector<double> S;
  std::vector<double> D;
};

}  // namespace

RadioButton* KineticModelButton(KineticsPage& page, std::string_view name) {
  // The page's buttons; a new model's button is added here and to the window.
  const std::pair<const char*, RadioButton KineticsPage::*> buttons[] = {
      {"NoKinButton", &KineticsPage::NoKinButton},
      {"KinkdButton", &KineticsPage::KinkdButton},
      {"KinkakdButton", &KineticsPage::KinkakdButton},
      {"KinkmkakdButton", &KineticsPage::KinkmkakdButton},
      {"KinHetLigandButton", &KineticsPage::KinHetLigandButton},
      {"KinTwoStateButton", &KineticsPage::KinTwoStateButton}};
  for (const auto& [n, member] : buttons)
    if (name == n) return &(page.*member);
  return nullptr;
}

int CheckedKineticModel(const KineticsPage& page) {
  auto& p = const_cast<KineticsPage&>(page);
  int model = ModelNone;
  for (const KineticModelDescription* m : KineticModels()) {
    const RadioButton* button = KineticModelButton(p, m->Button);
    if (button != nullptr && button->Checked) model = m->Number;
  }
  return model;
}

void CheckKineticModelButton(KineticsPage& page, int model) {
  page.NoKinButton.Checked = model == ModelNone;
  for (const KineticModelDescription* m : KineticModels())
    if (RadioButton* button = KineticModelButton(page, m->Button))
      button->Checked = m->Number == model;
}

double ResidualSdOf(double s, double d) {
  return d < 1 ? std::sqrt(s) : std::sqrt(s / d);
}

std::vector<std::string> KineticsColumnTitles(int model) {
  const KineticModelDescription* description = FindKineticModel(model);
  if (description == nullptr) return {};
  std::vector<std::string> titles;
  for (int block : description->Columns) titles.push_back(description->Parameter(block)->Title);
  for (DerivedColumn derived : description->Derived) titles.push_back(DerivedTitle(derived));
  titles.push_back(kKinResSd);
  return titles;
}

int KineticsParameterColumns(int model) {
  const KineticModelDescription* description = FindKineticModel(model);
  return description ? static_cast<int>(description->Columns.size()) : 0;
}

int KineticsColumn(const Analysis& a, const char* title) {
  const CellTable& grid = a.Page.Kinetics.KineticsGrid;
  for (int col = 1; col < grid.ColCount(); ++col)
    if (grid.Text(col, 0) == title) return col;
  return -1;
}

int KineticsFlowCell(const Analysis& a) {
  return a.Page.Kinetics.FlowCell();
}

bool KineticsFlowCellRange(const Analysis& a, int fc, int& first, int& last) {
  first = -1;
  last = -1;
  for (int k = 0; k < KineticSlotCount(a); ++k) {
    if (FlowCellAt(a, k) != fc) continue;
    if (first < 0) first = k;
    last = k;
  }
  return first >= 0;
}

bool HasOwnRow(const TCurveKinetics& r) {
  const KineticModelDescription* model = ModelOf(r);
  if (model == nullptr) return false;
  return std::any_of(model->Columns.begin(), model->Columns.end(),
                     [&](int block) { return r.Block(block).Linked == 0; });
}

namespace {

// The first-order sd of kd / ka from the sds of ka and kd and their covariance.
double RatioSd(double ka, double kd, double sKa, double sKd, double covariance) {
  const double var = sKd * sKd / (ka * ka) + kd * kd * sKa * sKa / (ka * ka * ka * ka) -
                     2 * kd * covariance / (ka * ka * ka);
  return var > 0 ? std::sqrt(var) : 0;
}

}  // namespace

bool KineticKD(const TCurveKinetics& r, double& kD, double& sd) {
  const double ka = r.Value(BlockKa);
  const double kd = r.Value(BlockKd);
  if (!(ka > 0)) return false;
  kD = kd / ka;
  sd = RatioSd(ka, kd, r.Block(BlockKa).Sd, r.Block(BlockKd).Sd, r.KaKdCovariance);
  return true;
}

double KineticKDSdAsymptotic(const TCurveKinetics& r) {
  const double ka = r.Value(BlockKa);
  if (!(ka > 0)) return 0;
  return RatioSd(ka, r.Value(BlockKd), r.Block(BlockKa).SdAsymptotic, r.Block(BlockKd).SdAsymptotic,
                 r.KaKdCovarianceAsymptotic);
}

std::string KineticKDText(const TCurveKinetics& record, bool noUnits, std::string_view unit) {
  std::string limit;
  if (KineticKDLimitText(record, noUnits, limit, unit)) return limit;
  double kD = 0;
  double sd = 0;
  if (!KineticKD(record, kD, sd)) return {};
  if (noUnits) return sd > 0 ? FormatExpWithSd(sd, kD) : FormatConcentrationExp(kD);
  return sd > 0 ? KdWithSdText(unit, sd, kD) : ConcentrationText(unit, kD);
}

void KineticsPageShow(Analysis& a) {
  if (!a.DataLoaded) return;
  KineticsPage& page = a.Page.Kinetics;
  const int fc = KineticsFlowCell(a);
  KineticsCellSettings& cell = page.Settings(fc);
  CellTable& grid = page.KineticsGrid;

  page.KinWarningLabel.Visible = false;
  page.NoKinWarnVisible = true;
  const bool reference = CheckedReferenceFlowCell(a) == fc;
  if (reference) {
    ShowWarning(a, kKinWarnReference);
    cell.KineticModel = 0;
  }

  // The pressed switches, to press again when the rows come back the same.
  std::vector<int> pressed;
  const int oldRows = grid.RowCount() - 1;
  for (int row = 1; row <= oldRows; ++row)
    if (grid.ButtonDown(0, row)) pressed.push_back(row);
  const bool wasUpdating = a.UpdatingControls;
  a.UpdatingControls = true;

  const int model = cell.KineticModel;
  CheckKineticModelButton(page, model);
  page.KineticsCiCheck.Checked = page.ShowIntervals;
  page.KinDriftCheck.Checked = FlowCellDrifts(a, fc);
  page.SingleCycleCheck.Checked = cell.Steps.SingleCycle;
  const std::vector<std::string> titles = KineticsColumnTitles(model);
  const std::vector<std::string> units =
      KineticsColumnUnits(model, page.NoUnits, a.ConcentrationUnit);
  grid.ClearAll();
  grid.SetSize(static_cast<int>(titles.size()) + 1, 1);
  grid.ClearAll();
  grid.SetRadioCol(0, true);
  for (size_t i = 0; i < titles.size(); ++i) {
    const int col = static_cast<int>(i) + 1;
    grid.SetText(col, 0, titles[i]);
    if (i < units.size()) grid.SetHeaderUnit(col, units[i]);
    grid.SetReadOnlyCol(col, col > KineticsParameterColumns(model));
  }

  // The curves the graphs show and the model each takes.
  const bool modelled = model != ModelNone && a.Store.Slot(StageKinetics).Allocated();
  const int s = modelled ? StageKinetics : a.Store.FindInputStage(StageBound);
  const StageBuffer& slot = a.Store.Slot(s);
  const CurveInfo& info = a.Store.Info();
  page.ShownSlot = slot.Allocated() ? s : -1;
  page.KineticsCurveFlags.assign(std::max<size_t>(info.FlowCell.size(), At(slot.CurveCount)), 0);
  bool anyConcentration = false;
  for (int k = 0; k < slot.CurveCount && slot.Allocated(); ++k) {
    const int raw = slot.RawCurve[At(k)];
    if (raw < 0 || At(raw) >= info.FlowCell.size()) continue;
    const bool ofCell = info.FlowCell[At(raw)] == fc;
    const bool positive = info.Concentration[At(raw)] > 0;
    const int analyte = AnalyteOfInjection(a, info.Injection[At(raw)]);
    const bool shown =
        ofCell && (page.ShowZeroConc || positive) && PassesAnalyteSelector(a, analyte);
    page.KineticsCurveFlags[At(k)] =
        static_cast<uint32_t>(SetBits(slot.CurveFlags[At(k)], CurveNotShown, !shown));
    if (!ofCell || At(raw) >= info.Kinetics.size()) continue;
    anyConcentration = anyConcentration || page.ShowZeroConc || positive;
    a.Store.Info().Kinetics[At(raw)].ModelType = page.ShowZeroConc || positive ? model : ModelNone;
  }
  if (!anyConcentration && !reference) ShowWarning(a, kKinWarnZeroConc);

  page.StartKinBox.Text = KineticsTimeBoxText(a, true);
  page.EndKinBox.Text = KineticsTimeBoxText(a, false);
  a.UpdatingControls = wasUpdating;

  if (!cell.FitDone) page.ChisqLabel.clear();
  const int rows = modelled ? FillTableRows(a, fc) : 0;
  ShowRowStatus(a);
  // The Fit action without a display fits at once: its end shows whether the constants are
  // stale, and the digest of the flow cell's curves is not taken twice.
  if (!page.StatisticsDeferred) ShowStaleRows(a);
  if (rows == oldRows && !pressed.empty()) {
    for (int row : pressed) grid.SetButtonDown(0, row, true);
    KineticsGridSwitchChanged(a);
  }
  ShowStatistics(a);
  UpdateKineticDiagnostics(a);
  a.AffinityOptionsEdited = true;
}

void KinFcTabChange(Analysis& a) {
  KineticsPage& page = a.Page.Kinetics;
  page.NoKinWarnVisible = true;
  page.KinWarningLabel.Visible = false;
  if (a.UpdatingControls) return;
  page.KineticsGrid.ClearSelection();
  KineticsPageShow(a);
  a.host().RepaintGraphs();
}

void KinCheckClick(Analysis& a) {
  if (a.UpdatingControls) return;
  KineticsPage& page = a.Page.Kinetics;
  Shown(a).KineticModel = CheckedKineticModel(page);
  page.KineticsGrid.ClearSelection();
  a.RunPipeline(StageKinetics);
  KineticsPageShow(a);
  EstimateActionExecute(a);
  a.host().ToolStateChanged();  // the tab caption
}

void KinNoUnitsClick(Analysis& a) {
  a.Page.Kinetics.NoUnits = !a.Page.Kinetics.NoUnits;
  KineticsPageShow(a);
}

void KinPlotSplitterMoved(Analysis& a, double ratio) {
  if (!(ratio >= 0) || ratio > 1) return;
  Shown(a).ResidualRatio = ratio;
  ComputeResiduals(a);
}

namespace {

// RefreshKineticsTable, the staleness of the constants taken from `stale` when given.
void RefreshTable(Analysis& a, const bool* stale) {
  const int fc = KineticsFlowCell(a);
  CellTable& grid = a.Page.Kinetics.KineticsGrid;
  for (int row = 1; row < grid.RowCount(); ++row) {
    const int k = FirstCurveOfRow(a, fc, row);
    if (k >= 0) FillRowCells(a, row, RecordAt(a, k));
  }
  ShowRowStatus(a);
  if (stale != nullptr)
    ShowStaleRows(a, *stale);
  else
    ShowStaleRows(a);
  ShowStatistics(a);
  UpdateKineticDiagnostics(a);
}

}  // namespace

void RefreshKineticsTable(Analysis& a) {
  RefreshTable(a, nullptr);
}

void RefreshKineticsTableAfterFit(Analysis& a) {
  const bool stale = false;
  RefreshTable(a, &stale);
}

namespace {

// Whether the residuals of the shown flow cell are due: a model, a residual graph with room
// that the host shows, and the kinetics slot shown.
bool ResidualsDue(Analysis& a) {
  const KineticsPage& page = a.Page.Kinetics;
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  return !page.StatisticsDeferred && a.host().ShowsPageGraphs() && ShownModel(a) != ModelNone &&
         slot.Allocated() && !a.Store.KineticResidualY(0).empty() && Shown(a).ResidualRatio > 0 &&
         page.ShownSlot == StageKinetics;
}

bool CurveHidden(const KineticsPage& page, int k) {
  return At(k) < page.KineticsCurveFlags.size() &&
         IsNotShown(static_cast<int32_t>(page.KineticsCurveFlags[At(k)]));
}

// Residuals of curve k of the kinetics slot from its model values (before the injection end
// of a model that does not bind, none).
void WriteCurveResiduals(Analysis& a, int k, const TCurveKinetics& r,
                         const KineticModelDescription& description, const double* values) {
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  const int n = slot.PointCount[At(k)];
  const auto x = slot.X(k);
  const auto y = slot.Y(k);
  auto residual = a.Store.KineticResidualY(k);
  const double te = r.Value(BlockStop);
  for (int i = 0; i < n; ++i) {
    const bool before = !description.Binds && x[At(i)] < te;
    residual[At(i)] = before ? 0.0 : y[At(i)] - values[i];
  }
}

int CurveStatisticsKeeping(Analysis& a, int first, int last, ResidualsWritten* written) {
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  std::vector<double> model(At(slot.Capacity));
  if (written) written->Done.assign(At(std::max(slot.CurveCount, 0)), 0);
  for (int k = std::max(first, 0); k <= last && k < KineticSlotCount(a); ++k) {
    TCurveKinetics& r = RecordAt(a, k);
    r.SumOfSquares = 0;
    r.PointsUsed = 0;
    r.ParametersUsed = 0;
    const KineticModelDescription* description = ModelOf(r);
    if (description == nullptr) continue;
    const int n = slot.PointCount[At(k)];
    const auto x = slot.X(k);
    const auto y = slot.Y(k);
    const StepSchedule steps = CurveStepSchedule(a, LoadedCurveAt(a, k));
    const int status =
        EvaluateModel(r, n, x.data(), model.data(), steps.Empty() ? nullptr : &steps);
    if (status != 0) return status;
    // The residuals take the model values while they are at hand, for the shown curves.
    if (written && k < slot.CurveCount && !CurveHidden(a.Page.Kinetics, k)) {
      WriteCurveResiduals(a, k, r, *description, model.data());
      written->Done[At(k)] = 1;
    }
    // The sums in registers (kept in the record, each would wait on its store).
    const double from = r.Value(description->FitFrom());
    double sumOfSquares = 0;
    int pointsUsed = 0;
    for (int i = 0; i < n; ++i) {
      if (!(x[At(i)] >= from)) continue;
      const double d = y[At(i)] - model[At(i)];
      sumOfSquares += d * d;
      ++pointsUsed;
    }
    r.SumOfSquares = sumOfSquares;
    r.PointsUsed = pointsUsed;
    const auto fitted = [&](int block, bool unlessLinked) {
      const ParameterBlock& b = r.Block(block);
      return b.Fit != 0 && (!unlessLinked || b.Linked == 0) ? 1 : 0;
    };
    // A linked constant is counted on the curve it follows; the times and the bulk jump
    // count on every curve.
    int used = 0;
    for (const ModelParameter& p : description->Parameters)
      used += fitted(p.Block, p.Kind != KindTime && p.Block != BlockJump);
    used += fitted(BlockDrift, true);  // each curve's own, with any model
    for (int step = 1; step < kMaxSteps; ++step) used += fitted(StepJumpBlock(step), true);
    r.ParametersUsed = used;
  }
  return 0;
}

void ResidualSdKeeping(Analysis& a, ResidualsWritten* written) {
  KineticsPage& page = a.Page.Kinetics;
  if (page.StatisticsDeferred) return;
  const int fc = KineticsFlowCell(a);
  int first = 0;
  int last = 0;
  if (!a.Store.Slot(StageKinetics).Allocated() || ShownModel(a) == ModelNone ||
      !KineticsFlowCellRange(a, fc, first, last)) {
    page.ChisqLabel.clear();
    return;
  }
  CurveStatisticsKeeping(a, first, last, written);
  CellTable& grid = page.KineticsGrid;
  const int rows = grid.RowCount() - 1;
  RowSums sums{std::vector<double>(At(rows + 1)), std::vector<double>(At(rows + 1))};
  for (int k = first; k <= last; ++k) {
    const TCurveKinetics& r = RecordAt(a, k);
    if (!(ConcentrationAt(a, k) > 0) || r.TableRow < 1 || r.TableRow > rows) continue;
    sums.S[At(r.TableRow)] += r.SumOfSquares;
    sums.D[At(r.TableRow)] += r.PointsUsed - r.ParametersUsed;
  }
  const int col = KineticsColumn(a, kKinResSd);
  double s = 0;
  double d = 0;
  for (int row = 1; row <= rows; ++row) {
    const double value = ResidualSdOf(sums.S[At(row)], sums.D[At(row)]);
    if (col > 0) grid.SetText(col, row, FixedPointText(value, 3, 6));
    if (col > 0 && grid.Blocked(col, row)) continue;
    s += sums.S[At(row)];
    d += sums.D[At(row)];
  }
  page.ChisqLabel = FixedPointText(ResidualSdOf(s, d), 3, 6);
}

void ResidualsFrom(Analysis& a, const ResidualsWritten* written) {
  if (!ResidualsDue(a)) return;
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  std::vector<double> model(At(slot.Capacity));
  for (int k = 0; k < slot.CurveCount; ++k) {
    if (CurveHidden(a.Page.Kinetics, k)) continue;
    if (written && At(k) < written->Done.size() && written->Done[At(k)]) continue;
    const TCurveKinetics& r = RecordAt(a, k);
    const KineticModelDescription* description = ModelOf(r);
    if (description == nullptr) continue;
    const int n = slot.PointCount[At(k)];
    const StepSchedule steps = CurveStepSchedule(a, LoadedCurveAt(a, k));
    EvaluateModel(r, n, slot.X(k).data(), model.data(), steps.Empty() ? nullptr : &steps);
    WriteCurveResiduals(a, k, r, *description, model.data());
  }
  a.host().RepaintGraphs();
}

// ShowResidualSd and then ComputeResiduals, each curve's model worked out once for both.
void ShowStatistics(Analysis& a) {
  ResidualsWritten written;
  ResidualSdKeeping(a, ResidualsDue(a) ? &written : nullptr);
  ResidualsFrom(a, &written);
}

}  // namespace

int CurveFitStatistics(Analysis& a, int first, int last) {
  return CurveStatisticsKeeping(a, first, last, nullptr);
}

void ShowResidualSd(Analysis& a) {
  ResidualSdKeeping(a, nullptr);
}

void ComputeResiduals(Analysis& a) {
  ResidualsFrom(a, nullptr);
}

void ClearFitUncertainty(Analysis& a) {
  const int fc = KineticsFlowCell(a);
  a.Page.Kinetics.Settings(fc).FitDone = false;
  ForgetFittedInput(a, fc);
  for (int k = 0; k < KineticSlotCount(a); ++k) {
    if (FlowCellAt(a, k) != fc) continue;
    TCurveKinetics& r = RecordAt(a, k);
    r.KaKdCovariance = 0;
    r.SecondKDSd = 0;
    for (ParameterBlock& b : r.Blocks) {
      b.Sd = 0;
      if (IsFitResultText(b)) SetBlockValueText(b);
    }
  }
}

void KineticsGridSwitchChanged(Analysis& a) {
  KineticsPage& page = a.Page.Kinetics;
  const int fc = KineticsFlowCell(a);
  const int model = page.Settings(fc).KineticModel;
  const CellTable& grid = page.KineticsGrid;
  bool changed = false;
  for (int k = 0; k < KineticSlotCount(a); ++k) {
    if (FlowCellAt(a, k) != fc || !(ConcentrationAt(a, k) > 0) ||
        !PassesAnalyteSelector(a, AnalyteAt(a, k)))
      continue;
    TCurveKinetics& r = RecordAt(a, k);
    const bool off = r.TableRow > 0 && grid.Blocked(1, r.TableRow);
    if (At(k) >= page.KineticsCurveFlags.size()) page.KineticsCurveFlags.resize(At(k) + 1);
    uint32_t& flags = page.KineticsCurveFlags[At(k)];
    const auto now =
        static_cast<uint32_t>(SetBits(static_cast<int32_t>(flags), CurveNotShown, off));
    const int32_t type = off ? ModelNone : model;
    if (now != flags || r.ModelType != type) changed = true;
    flags = now;
    r.ModelType = type;
  }
  if (!changed) return;
  a.host().RepaintGraphs();
  RefreshKineticsTable(a);
}

void KineticsGridCellWritten(Analysis& a, int col, int row, const std::string& text) {
  const int fc = KineticsFlowCell(a);
  const int block = KineticsColumnBlock(ShownModel(a), col);
  if (block < 0 || row < 1) return;
  a.SchemeEdited = true;
  a.Tools.SaveMethodEnabled = true;
  // A value in error reads as an empty cell; the cell keeps the text as typed.
  const double v = IsNumberText(text) ? ParseNumber(text, 0) : 0.0;
  CurveInfo& info = a.Store.Info();
  for (size_t c = 0; c < info.Kinetics.size() && c < info.FlowCell.size(); ++c) {
    TCurveKinetics& r = info.Kinetics[c];
    if (info.FlowCell[c] != fc || r.TableRow != row) continue;
    ParameterBlock& b = r.Block(block);
    SetBlockText(b, text);
    b.Value = v;
    b.Sd = 0;
    r.KaKdCovariance = 0;
    r.SecondKDSd = 0;
  }
  ForgetKineticIntervals(a, fc);
}

void KineticsGridEditFinished(Analysis& a) {
  ClearFitUncertainty(a);
  a.host().RepaintGraphs();
  RefreshKineticsTable(a);
}

void ConnectKineticsGrid(Analysis& a) {
  CellTable& grid = a.Page.Kinetics.KineticsGrid;
  // The parameter columns of the model shown hold numbers, or the texts the fit wrote there.
  grid.CellCheck = [&a](const CellTable&, int col, int row, const std::string& text) {
    const int block = KineticsColumnBlock(ShownModel(a), col);
    if (block < 0 || IsShownFitText(text)) return std::string();
    const int k = FirstCurveOfRow(a, KineticsFlowCell(a), row);
    const double limit = a.Page.Kinetics.Control.RateLimit;
    if (k >= 0 && IsShownLimitText(RecordAt(a, k), block, limit, text)) return std::string();
    return NumberCellError(text);
  };
  grid.OnCellChange = [&a](CellTable& sender, int col, int row, const std::string& oldText,
                           const std::string& newText) {
    RecordGridCell(a, sender, a.ActivePage, col, row, newText, oldText, sender.Tag);
    KineticsGridCellWritten(a, col, row, newText);
  };
  grid.OnWordChange = [&a](CellTable&) { KineticsGridEditFinished(a); };
  grid.CopyText = [&a](int col, int row) { return KineticsCopyText(a, col, row); };
  grid.OnSelectionChange = [&a](CellTable& sender, int col, int row) {
    if (col == 0 && row > 0 && sender.RadioCol(0)) KineticsGridSwitchChanged(a);
  };
}

void ClearKineticsPage(Analysis& a) {
  KineticsPage& page = a.Page.Kinetics;
  page.KineticsGrid.ClearSelection();
  page.KineticsGrid.ClearAll();
  page.KineticsGrid.SetSize(1, 1);
  page.ChisqLabel.clear();
  page.DiagnosticsLabel.clear();
  page.DiagnosticsFlowCell = 0;
  page.KinWarningLabel.Text.clear();
  page.KinWarningLabel.Visible = false;
  page.NoKinWarnVisible = true;
  page.KineticsCurveFlags.clear();
  page.ShownSlot = -1;
  page.ShownStale = false;
}

void KineticsDelayedRefresh(Analysis& a) {
  ClearFitUncertainty(a);
  a.host().RepaintGraphs();
  RefreshKineticsTable(a);
}

std::vector<KineticsTableRow> KineticsTableRows(const Analysis& a, int fc) {
  std::vector<KineticsTableRow> rows;
  const CompoundPage& compound = a.Page.Compound;
  for (int g = 1; g <= compound.AnalyteCount(); ++g) {
    const std::vector<int> curves = AnalyteCurves(a, fc, g);
    if (curves.empty()) continue;
    const auto own = std::count_if(curves.begin(), curves.end(),
                                   [&](int k) { return HasOwnRow(RecordAt(a, k)); });
    if (own == 0) {
      rows.push_back({compound.AnalyteName(g), curves.front(), g, true});
      continue;
    }
    for (int k : curves) {
      if (!HasOwnRow(RecordAt(a, k))) continue;
      std::string label = compound.AnalyteName(g);
      if (own >= 2) label += " (" + std::to_string(LoadedCurveAt(a, k) + 1) + ")";
      rows.push_back({label, k, g, false});
    }
  }
  return rows;
}

}  // namespace delvorin
