/*
 * Applies the Kinetics page's single-cycle check to the chosen flow cell's settings and exposes it
 * as a named control. SingleCycleCheckClick stores the new state, marks the fit as stale, runs the
 * alignment again and, when the flow cell has no step rows, detects them at once. While a script
 * is setting controls it only marks the flow cell, and DetectPendingSteps later fills the rows of
 * the marked flow cells.
 */
#include "core/kinetics/single_cycle_check.h"

#include "core/analysis.h"
#include "core/control_builders.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/step_rows_detect.h"

namespace delvorin {

void SingleCycleCheckClick(Analysis& a) {
  KineticsPage& page = a.Page.Kinetics;
  const int fc = page.FlowCell();
  KineticsCellSettings& cell = page.Settings(fc);
  const bool on = page.SingleCycleCheck.Checked;
  // An unchanged setting returns here, so a repeated click neither clears FitDone nor reruns the
  // pipeline.
  if (on == cell.Steps.SingleCycle) return;
  cell.Steps.SingleCycle = on;
  // The fit, made with the other setting, is no longer the flow cell's result.
  cell.FitDone = false;
  a.Tools.SaveMethodEnabled = true;
  if (!a.DataLoaded) return;
  // A script sets its controls before the pipeline runs: the steps are found once it ran.
  if (a.UpdatingControls) {
    cell.Steps.DetectPending = on && cell.Steps.Rows.empty();
    return;
  }
  a.RunPipeline(StageAlign);
  if (on && cell.Steps.Rows.empty()) {
    // Detection comes after the alignment run, so it reads the realigned curves; the kinetics
    // stage then runs again with the new rows.
    const DetectedStepRows found = DetectStepRows(a, fc, -1, {});
    cell.Steps.Rows = found.Rows;
    cell.Steps.CheckConcentrations = found.Guessed;
    a.RunPipeline(StageKinetics);
  }
  KineticsPageShow(a);
  a.host().RepaintGraphs();
}

void DetectPendingSteps(Analysis& a) {
  for (int fc = 1; fc <= 4; ++fc) {
    FlowCellSteps& steps = a.Page.Kinetics.Settings(fc).Steps;
    if (!steps.DetectPending) continue;
    steps.DetectPending = false;
    // A flow cell unchecked, or given rows since it was marked, is skipped; the flag is cleared
    // first either way, so each mark is handled once.
    if (!steps.SingleCycle || !steps.Rows.empty()) continue;
    const DetectedStepRows found = DetectStepRows(a, fc, -1, {});
    steps.Rows = found.Rows;
    steps.CheckConcentrations = found.Guessed;
  }
}

ControlEntry SingleCycleCheckControl() {
  ControlEntry e = CheckBoxControl(
      "SingleCycleCheck", [](Analysis& a) -> CheckBox& { return a.Page.Kinetics.SingleCycleCheck; },
      SingleCycleCheckClick);
  e.get = [](const Analysis& a, std::string_view) {
    const KineticsPage& page = a.Page.Kinetics;
    return std::string(page.Settings(page.FlowCell()).Steps.SingleCycle ? "1" : "0");
  };
  return e;
}

}  // namespace delvorin
