// Estimate and Fit of the Kinetics page.
#include "core/kinetics/kinetics_fit_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "core/analysis.h"
#include "core/kinetics/fitted_block_texts.h"
#include "core/kinetics/kinetics_diagnostics.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "core/kinetics/kinetics_intervals.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/kinetics/kinetics_slot.h"
#include "fit/drift_estimate.h"
#include "fit/fit_groups.h"
#include "fit/fit_status.h"
#include "fit/interval_text.h"
#include "fit/kinetic_estimates.h"
#include "fit/kinetic_fit.h"
#include "fit/model_description.h"

namespace delvorin {

namespace {

// A row's estimate also renews the model's parameters that are estimated with the row (the
// response at the injection end of the dissociation alone).
void MarkRowEstimates(TCurveKinetics& r, int modelNumber) {
  if (const KineticModelDescription* model = FindKineticModel(modelNumber))
    for (const ModelParameter& p : model->Parameters)
      if (p.Fit == FitDefault::AlwaysFree) r.Block(p.Block).Estimate = 1;
  // A free drift starts from the drift the curve shows over the row's new estimates.
  if (r.Block(BlockDrift).Fit != 0) r.Block(BlockDrift).Estimate = 1;
}

bool HasDigit(const std::string& text) {
  for (char c : text)
    if (c >= '0' && c <= '9') return true;
  return false;
}

void Show(FitProgressDisplay* display, const FitProgressState& state) {
  if (display) display->ShowProgress(state);
}

// The fitted blocks of positions first..last show their value and sd, a rate at a bound
// the limit it lies beyond.
void WriteFittedTexts(Analysis& a, int first, int last) {
  FittedBlockTexts texts(a.Page.Kinetics.Control.RateLimit);
  for (int k = first; k <= last; ++k) texts.Write(RecordAt(a, k));
}

// After a fit the shared injection times follow the curves: the fitted common time, or the
// mean of the curves' own times.
void FollowFittedTimes(Analysis& a, int fc, int first, int last, int block) {
  KineticsPage& page = a.Page.Kinetics;
  KineticsCellSettings& cell = page.Settings(fc);
  const bool start = block == BlockStart;
  const bool forAll = start ? cell.StartForAll : cell.EndForAll;
  const bool fitted = start ? cell.FitCommonStart : cell.FitCommonEnd;
  double& common = start ? cell.CommonStart : cell.CommonEnd;
  EditBox& box = start ? page.StartKinBox : page.EndKinBox;
  if (forAll && fitted) {
    for (int k = first; k <= last; ++k) {
      const TCurveKinetics& r = RecordAt(a, k);
      if (!HasModel(r)) continue;
      common = r.Value(block);
      box.Text = r.Block(block).Text;
      return;
    }
  } else if (!forAll) {
    double sum = 0;
    int n = 0;
    for (int k = first; k <= last; ++k, ++n) sum += RecordAt(a, k).Value(block);
    if (n > 0) {
      common = sum / n;
      box.Text = KineticsTimeText(common);
    }
  }
}

// Moves every free value of the curves at `positions` off the point where the fit stalled:
// times by one second, everything else by ten per cent.
void Perturb(Analysis& a, const std::vector<int>& positions) {
  for (const int k : positions) {
    TCurveKinetics& r = RecordAt(a, k);
    for (int block = 0; block < kBlockCount; ++block) {
      ParameterBlock& b = r.Block(block);
      if (b.Fit == 0) continue;
      b.Value = block == BlockStart || block == BlockStop ? b.Value + 1.0 : b.Value * 1.1;
    }
  }
}

// With a display, the page follows a fit of many groups about this many times.
constexpr size_t kGroupRefreshes = 16;

// One flow cell's fit, group by group.
struct FlowCellFit {
  FlowCellFit(Analysis& analysis, FitProgressDisplay* shown, int from, int to)
      : a(analysis), display(shown), first(from), last(to) {}

  Analysis& a;
  FitProgressDisplay* display;
  int first, last;
  FitProgressState state;
  int iterations = 0;
  // With many groups the page is brought up to date after every this many groups rather
  // than at the display updates of each group's iterations, which would redo the whole
  // table for every group.
  size_t refreshEvery = 0;

  bool Progress(int pa, int pb, double x) {
    KineticsPage& page = a.Page.Kinetics;
    if (pb == kProgressRedraw && display && refreshEvery == 0) {
      // The table, the lamp and the residual sd follow the fit where someone watches it;
      // without a display (the batch command) the page is brought up to date at the end.
      WriteFittedTexts(a, first, last);
      RefreshKineticsTable(a);
      display->FitValuesChanged();
    }
    if (pb == kProgressRedraw || pb == kProgressIteration) iterations = pa;
    UpdateFitProgress(state, pa, pb, x, first, last, page.ChisqLabel);
    Show(display, state);
    if (!a.host().ProcessEvents()) page.FitRunning = false;
    return !page.FitRunning;
  }

  // Up to two attempts on one group (all of first..last when `whole`); the second only with
  // "Restart if stalled" after a failure other than a stop, from values moved off the point
  // where the first stalled.
  void FitGroup(FitGroupResult& group, bool whole) {
    KineticsPage& page = a.Page.Kinetics;
    std::vector<StepSchedule> steps;
    const KineticCurves curves = KineticSlotCurves(a, steps);
    std::vector<TCurveKinetics>& records = a.Store.Info().Kinetics;
    const FitProgressFunction progress = [this](int pa, int pb, double x, double) {
      return Progress(pa, pb, x);
    };
    for (int attempt = 1; attempt <= 2; ++attempt) {
      page.FitRunning = true;
      state.StatusLabel = "Starting";
      Show(display, state);
      iterations = 0;
      group.Status =
          whole ? RunKineticFit(first, last, curves, progress, page.Control, records)
                : RunKineticFitGroup(group.Positions, curves, progress, page.Control, records);
      page.FitRunning = false;
      group.Attempts = attempt;
      group.Iterations = iterations;
      if (group.Status == FitOk || group.Status == FitUserBreak || !page.RestartIfStalled ||
          attempt == 2) {
        break;
      }
      state.StatusLabel = std::string(FitStatusText(group.Status));
      Show(display, state);
      Perturb(a, group.Positions);
    }
    for (const int k : group.Positions) {
      TCurveKinetics& r = RecordAt(a, k);
      if (!HasModel(r)) continue;
      r.GroupFitted = 1;
      r.GroupStatus = group.Status;
    }
  }

  void FitGroups(FitRunResult& result) {
    std::vector<StepSchedule> steps;
    const KineticCurves curves = KineticSlotCurves(a, steps);
    std::vector<std::vector<int>> positions =
        KineticFitGroups(first, last, curves, a.Store.Info().Kinetics);
    for (int k = first; k <= last; ++k) RecordAt(a, k).GroupFitted = 0;
    // A flow cell whose free parameters form one group (or none) is fitted whole, as one
    // run over all its curves.
    const bool whole = positions.size() <= 1;
    if (whole) {
      positions.assign(1, {});
      for (int k = first; k <= last; ++k) positions[0].push_back(k);
    }
    refreshEvery = whole ? 0 : std::max<size_t>(1, positions.size() / kGroupRefreshes);
    for (std::vector<int>& p : positions) result.Groups.push_back({std::move(p), -1, 0, 0});
    for (size_t g = 0; g < result.Groups.size(); ++g) {
      FitGroupResult& group = result.Groups[g];
      FitGroup(group, whole);
      result.Ran = true;
      result.Attempts = std::max(result.Attempts, group.Attempts);
      result.Iterations = std::max(result.Iterations, group.Iterations);
      if (group.Status == FitUserBreak) {
        result.Status = FitUserBreak;
        return;
      }
      if (result.Status <= FitOk) result.Status = group.Status;
      if (display && refreshEvery > 0 && (g + 1) % refreshEvery == 0) {
        WriteFittedTexts(a, first, last);
        RefreshKineticsTable(a);
        display->FitValuesChanged();
      }
    }
  }
};

}  // namespace

void UpdateFitProgress(FitProgressState& state, int a, int b, double x, int first, int last,
                       const std::string& chisqLabel) {
  state.StatusLabel = "Running";
  if (b == kProgressRedraw || b == kProgressIteration) {
    int d = 0;
    if (x > 0) d = static_cast<int>(std::clamp(-std::log10(x), 0.0, 7.0));
    state.GreenSevenths = d;
    state.RsdLabel = chisqLabel;
    state.CycleLabel = std::to_string(a);
    state.CurveLabel.clear();
    state.CurveProgress = 0;
  } else if (b == kProgressFinish) {
    state.CycleLabel = "Finish";
    state.StatusLabel = "Finishing";
    state.CurveLabel.clear();
  } else if (a == kProgressInit) {
    state.CycleLabel = "Init";
    state.StatusLabel = "Initializing";
    state.CurveLabel.clear();
  } else if (a == kProgressCurve) {
    state.CurveLabel = std::to_string(b + 1);
    if (last != first)
      state.CurveProgress =
          static_cast<int>(std::lround((b - first) * 100.0 / static_cast<double>(last - first)));
  }
}

void EstimateActionExecute(Analysis& a) {
  const int fc = KineticsFlowCell(a);
  KineticsPage& page = a.Page.Kinetics;
  const int model = page.Settings(fc).KineticModel;
  const int count = KineticSlotCount(a);
  const CellTable& grid = page.KineticsGrid;
  bool marked = false;
  for (int row = 1; row < grid.RowCount(); ++row) {
    for (int col = 1; col <= KineticsParameterColumns(model); ++col) {
      // An emptied cell asks for an estimate; "n.d." is a fitted value the data leave open.
      if (HasDigit(grid.Text(col, row)) || grid.Text(col, row) == kNotDetermined) continue;
      const int block = KineticsColumnBlock(model, col);
      if (block < 0) continue;
      for (int k = 0; k < count; ++k) {
        if (FlowCellAt(a, k) != fc || !(ConcentrationAt(a, k) > 0)) continue;
        TCurveKinetics& r = RecordAt(a, k);
        if (r.TableRow != row) continue;
        r.Block(block).Estimate = 1;
        MarkRowEstimates(r, model);
        marked = true;
      }
    }
  }
  bool flagged = marked;
  for (int k = 0; k < count && !flagged; ++k) {
    if (FlowCellAt(a, k) != fc) continue;
    for (const ParameterBlock& b : RecordAt(a, k).Blocks) flagged = flagged || b.Estimate != 0;
  }
  if (!flagged) return;
  // The flow cell's model estimates (the 1:1 estimates when it names none).
  const KineticModelDescription* description = FindKineticModel(model);
  const auto estimate =
      description != nullptr && description->Estimate ? description->Estimate : EstimateParameters;
  std::vector<StepSchedule> steps;
  const KineticCurves curves = KineticSlotCurves(a, steps);
  estimate(curves, a.Store.Info().Kinetics);
  EstimateDrifts(curves, a.Store.Info().Kinetics);
  for (int k = 0; k < count; ++k) {
    if (FlowCellAt(a, k) != fc) continue;
    TCurveKinetics& r = RecordAt(a, k);
    r.KaKdCovariance = 0;
    r.SecondKDSd = 0;
    for (ParameterBlock& b : r.Blocks) {
      if (b.Estimate == 0) continue;
      b.Sd = 0;
      b.Estimate = 0;
      SetBlockValueText(b);
    }
  }
  a.AffinityOptionsEdited = true;
  page.Settings(fc).FitDone = false;
  ForgetFittedInput(a, fc);
  RefreshKineticsTable(a);
  a.host().RepaintGraphs();
}

FitRunResult RunFlowCellFit(Analysis& a, FitProgressDisplay* display) {
  const auto started = std::chrono::steady_clock::now();
  FitRunResult result;
  KineticsPage& page = a.Page.Kinetics;
  const int fc = KineticsFlowCell(a);
  KineticsCellSettings& cell = page.Settings(fc);
  int first = 0;
  int last = 0;
  if (cell.KineticModel == ModelNone || !KineticsFlowCellRange(a, fc, first, last)) return result;
  bool anyModel = false;
  for (int k = first; k <= last; ++k) anyModel = anyModel || HasModel(RecordAt(a, k));
  if (!anyModel) return result;
  page.FitFirst = first;
  page.FitLast = last;

  FlowCellFit fit(a, display, first, last);
  fit.state.StatusLabel = "Estimating";
  Show(display, fit.state);
  EstimateActionExecute(a);
  ForgetFittedInput(a, fc);         // the constants are about to move
  page.StatisticsDeferred = false;  // the fit's own updates and the last one count

  fit.FitGroups(result);
  // The sds of the error model for the groups that ended "Fit OK", and their intervals
  // when they cost little; a stop of the intervals leaves the fit's own result as it is.
  // Either way the fitted values show with their sds (the uncertainties write the texts).
  if (result.Ran && result.Status != FitUserBreak)
    ComputeFlowCellUncertainties(a, fc, IntervalsCheap(a, fc), display);
  else
    WriteFittedTexts(a, first, last);
  FollowFittedTimes(a, fc, first, last, BlockStart);
  FollowFittedTimes(a, fc, first, last, BlockStop);
  cell.FitDone = result.Status == FitOk;
  if (cell.FitDone) {
    NoteFittedInput(a, fc);
  } else {
    fit.state.StatusLabel = std::string(FitStatusText(result.Status));
    Show(display, fit.state);
    if (display) display->FitFinished(result.Status);
  }
  // Noted or forgotten just now, the input is that of the constants (unless the page has
  // moved to another flow cell meanwhile).
  if (KineticsFlowCell(a) == fc)
    RefreshKineticsTableAfterFit(a);
  else
    RefreshKineticsTable(a);
  a.host().RepaintGraphs();
  a.AffinityOptionsEdited = true;
  result.Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

std::string FitStatusLine(const FitRunResult& result) {
  if (!result.Ran) return {};
  const int n = result.Iterations;
  char time[32];
  std::snprintf(time, sizeof time, result.Seconds < 100 ? "%.1f s" : "%.0f s", result.Seconds);
  return std::string(FitStatusText(result.Status)) + " after " + std::to_string(n) +
         (n == 1 ? " iteration, " : " iterations, ") + time;
}

void StopKineticFit(Analysis& a) {
  a.Page.Kinetics.FitRunning = false;
}

FitRunResult FitFlowCell(Analysis& a, int fc, FitProgressDisplay* display) {
  if (fc < 1 || fc > 4) return {};
  KineticsPage& page = a.Page.Kinetics;
  page.KinFcTab.ItemIndex = fc - 1;
  // Without a display nobody sees the residual sds of the page before the fit: they are
  // computed once, when it ends.
  page.StatisticsDeferred = display == nullptr;
  KineticsPageShow(a);
  const FitRunResult result = RunFlowCellFit(a, display);
  if (page.StatisticsDeferred) {  // nothing was fitted
    page.StatisticsDeferred = false;
    ShowStaleRows(a);
    ShowResidualSd(a);
    ComputeResiduals(a);
    UpdateKineticDiagnostics(a);
  }
  return result;
}

}  // namespace delvorin
