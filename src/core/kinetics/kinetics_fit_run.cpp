// Estimate and Fit of the Kinetics page.
#include "core/kinetics/kinetics_fit_run.h"

#include <cmath>
#include <span>
#include <string>

#include "core/analysis.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "core/kinetics/kinetics_intervals.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/kinetics/rate_bounds.h"
#include "fit/fit_status.h"
#include "fit/kinetic_estimates.h"
#include "fit/kinetic_fit.h"

namespace delvorin {

namespace {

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
  const double rateLimit = a.Page.Kinetics.Control.RateLimit;
  for (int k = first; k <= last; ++k) {
    TCurveKinetics& r = RecordAt(a, k);
    for (int block = 0; block < kBlockCount; ++block)
      if (r.Block(block).Fit != 0)
        SetBlockText(r.Block(block), FittedBlockText(r, block, rateLimit), kValueTextLength);
  }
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

// Moves every free value of the flow cell's curves off the point where the fit stalled:
// times by one second, everything else by ten per cent.
void Perturb(Analysis& a, int first, int last) {
  for (int k = first; k <= last; ++k) {
    TCurveKinetics& r = RecordAt(a, k);
    for (int block = 0; block < kBlockCount; ++block) {
      ParameterBlock& b = r.Block(block);
      if (b.Fit == 0) continue;
      b.Value = block == BlockStart || block == BlockStop ? b.Value + 1.0 : b.Value * 1.1;
    }
  }
}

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
      if (HasDigit(grid.Text(col, row))) continue;
      const int block = KineticsColumnBlock(model, col);
      if (block < 0) continue;
      for (int k = 0; k < count; ++k) {
        if (FlowCellAt(a, k) != fc || !(ConcentrationAt(a, k) > 0)) continue;
        TCurveKinetics& r = RecordAt(a, k);
        if (r.TableRow != row) continue;
        r.Block(block).Estimate = 1;
        if (model == ModelDissociation) r.Block(BlockA0).Estimate = 1;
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
  EstimateParameters(KineticSlotCurves(a.Store), a.Store.Info().Kinetics);
  for (int k = 0; k < count; ++k) {
    if (FlowCellAt(a, k) != fc) continue;
    TCurveKinetics& r = RecordAt(a, k);
    r.KaKdCovariance = 0;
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

  FitProgressState state;
  state.StatusLabel = "Estimating";
  Show(display, state);
  EstimateActionExecute(a);
  ForgetFittedInput(a, fc);         // the constants are about to move
  page.StatisticsDeferred = false;  // the fit's own updates and the last one count

  int iterations = 0;
  const FitProgressFunction progress = [&](int pa, int pb, double x, double) {
    if (pb == kProgressRedraw && display) {
      // The table, the lamp and the residual sd follow the fit where someone watches it;
      // without a display (the batch command) the page is brought up to date at the end.
      WriteFittedTexts(a, first, last);
      RefreshKineticsTable(a);
      if (display) display->FitValuesChanged();
    }
    if (pb == kProgressRedraw || pb == kProgressIteration) iterations = pa;
    UpdateFitProgress(state, pa, pb, x, first, last, page.ChisqLabel);
    Show(display, state);
    if (!a.host().ProcessEvents()) page.FitRunning = false;
    return !page.FitRunning;
  };

  for (int attempt = 1; attempt <= 2; ++attempt) {
    page.FitRunning = true;
    state.StatusLabel = "Starting";
    Show(display, state);
    iterations = 0;
    const int status = RunKineticFit(first, last, KineticSlotCurves(a.Store), progress,
                                     page.Control, a.Store.Info().Kinetics);
    page.FitRunning = false;
    result.Ran = true;
    result.Attempts = attempt;
    result.Status = status;
    result.Iterations = iterations;
    // The sds of the error model, and the intervals when they cost little; a stop of the
    // intervals leaves the fit's own result as it is.
    if (status == 0) ComputeFlowCellUncertainties(a, fc, IntervalsCheap(a, fc), display);
    WriteFittedTexts(a, first, last);
    FollowFittedTimes(a, fc, first, last, BlockStart);
    FollowFittedTimes(a, fc, first, last, BlockStop);
    if (status == 0) {
      cell.FitDone = true;
      NoteFittedInput(a, fc);
      break;
    }
    state.StatusLabel = std::string(FitStatusText(status));
    Show(display, state);
    if (status == 8 || !page.RestartIfStalled || attempt == 2) {
      cell.FitDone = false;
      if (display) display->FitFinished(status);
      break;
    }
    Perturb(a, first, last);
  }
  RefreshKineticsTable(a);
  a.host().RepaintGraphs();
  a.AffinityOptionsEdited = true;
  return result;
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
    ShowResidualSd(a);
    ComputeResiduals(a);
  }
  return result;
}

}  // namespace delvorin
