/*
 * Computes and clears the uncertainties of a flow cell's kinetic fit. IntervalsCheap prices the
 * profiles over the flow cell's record range. ComputeFlowCellUncertainties runs them with a stop
 * callback that counts refits and polls the display or the host, then rewrites each record's
 * value(sd) texts. IntervalsButtonClick wraps that run for the chosen flow cell and redraws. The
 * Kinetics page's FitRunning is the shared flag: it is set for the run, cleared when ProcessEvents
 * returns false or the run ends, and read by the callback to decide whether to stop.
 */
#include "core/kinetics/kinetics_intervals.h"

#include <vector>

#include <string>

#include "core/analysis.h"
#include "core/kinetics/fitted_block_texts.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/kinetics/kinetics_support.h"
#include "fit/kinetic_intervals.h"

namespace delvorin {

bool IntervalsCheap(const Analysis& a, int fc) {
  int first = 0, last = 0;
  // A flow cell with no record range counts as cheap, since there is nothing to compute.
  if (!KineticsFlowCellRange(a, fc, first, last)) return true;
  std::vector<StepSchedule> steps;
  const double cost =
      EstimateIntervalCost(first, last, KineticSlotCurves(a, steps), a.Store.Info().Kinetics);
  return cost <= a.Page.Kinetics.IntervalCostLimit;
}

FitRunResult ComputeFlowCellUncertainties(Analysis& a, int fc, bool profiles,
                                          FitProgressDisplay* display, IntervalStop stopBy) {
  FitRunResult result;
  KineticsPage& page = a.Page.Kinetics;
  int first = 0, last = 0;
  if (!KineticsFlowCellRange(a, fc, first, last)) return result;
  FitProgressState state;
  state.StatusLabel = "Intervals";
  state.CycleLabel = "Profiles";
  int refits = 0;
  page.FitRunning = true;
  // The callback counts every refit, even when stopping is Never. With a display, the host's
  // events are handled on each refit and progress is shown at refits 25, 50 and so on; without
  // one, events are handled only at those multiples of 25.
  const IntervalStopFunction stop = [&]() {
    ++refits;
    if (stopBy == IntervalStop::Never) return false;
    // Someone watching sees every 25th refit and may stop at any; without a display the
    // host is asked every 25 refits.
    const bool quarter = refits % 25 == 0;
    if (display && quarter) {
      state.CurveLabel = std::to_string(refits);
      display->ShowProgress(state);
    }
    // A false from ProcessEvents clears FitRunning, and the return reports a stop whenever the
    // flag is down.
    if ((display || quarter) && !a.host().ProcessEvents()) page.FitRunning = false;
    return !page.FitRunning;
  };
  if (display) display->ShowProgress(state);
  // A group whose own fit failed keeps what its fit left: its values are no minimum to
  // measure uncertainties at.
  std::vector<StepSchedule> steps;
  KineticCurves curves = KineticSlotCurves(a, steps);
  // One flag per curve, all included by default; it is indexed by the record index k, the same
  // index RecordAt takes.
  std::vector<uint8_t> include(static_cast<size_t>(curves.Count()), 1);
  for (int k = first; k <= last; ++k) {
    const TCurveKinetics& r = RecordAt(a, k);
    if (r.GroupFitted != 0 && r.GroupStatus != 0) include[static_cast<size_t>(k)] = 0;
  }
  curves.Include = include;
  const IntervalRunResult run = ComputeKineticUncertainties(
      first, last, curves, page.Control, a.Store.Info().Kinetics, {profiles, true}, stop);
  page.FitRunning = false;
  result.Ran = true;
  // A run ended by the callback reports 8, any other ending 0; Iterations carries the refit count.
  result.Status = run.Stopped ? 8 : 0;
  result.Iterations = run.Refits;
  // The value(sd) texts follow the sds of the error model.
  FittedBlockTexts texts(page.Control.RateLimit);
  for (int k = first; k <= last; ++k) texts.Write(RecordAt(a, k));
  // Only a stopped run is reported to the display at the end.
  if (display && result.Status != 0) display->FitFinished(result.Status);
  return result;
}

FitRunResult IntervalsButtonClick(Analysis& a, FitProgressDisplay* display) {
  const int fc = KineticsFlowCell(a);
  // With the lamp off the button does nothing and returns a default result.
  if (!a.Page.Kinetics.Settings(fc).FitDone) return {};
  FitRunResult result = ComputeFlowCellUncertainties(a, fc, true, display);
  RefreshKineticsTable(a);
  a.host().RepaintGraphs();
  return result;
}

void ForgetKineticIntervals(Analysis& a, int fc) {
  // Records of other flow cells and slots with no loaded curve (LoadedCurveAt below 0) keep their
  // intervals.
  for (int k = 0; k < KineticSlotCount(a); ++k) {
    if (FlowCellAt(a, k) != fc || LoadedCurveAt(a, k) < 0) continue;
    TCurveKinetics& r = RecordAt(a, k);
    for (ParameterBlock& b : r.Blocks) b.Ci = {};
    r.KdCi = {};
  }
}

}  // namespace delvorin
