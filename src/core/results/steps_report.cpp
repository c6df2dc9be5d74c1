/*
 * Builds the step report of a single-cycle flow cell from its Kinetics settings. CollectSteps
 * returns only the SingleCycle flag for other cells. Otherwise it copies the step options and
 * converts the shared step rows, using the top concentration of the flow cell's first curve in the
 * kinetics slot. With "Separate" steps, it also converts each curve's own rows with that curve's
 * top.
 */
#include "core/results/steps_report.h"

#include <cmath>

#include "core/analysis.h"
#include "core/kinetics/kinetics_steps.h"
#include "core/kinetics/kinetics_support.h"

namespace delvorin {

namespace {

// The flow cell's curves of the kinetics slot.
std::vector<int> StepReportCurves(const Analysis& a, int fc) {
  const CurveInfo& info = a.Store.Info();
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  std::vector<int> curves;
  // An unallocated slot gives no curves; positions whose loaded curve is negative are skipped.
  for (int q = 0; slot.Allocated() && q < slot.CurveCount; ++q) {
    const int c = LoadedCurveAt(slot, info, q);
    if (c >= 0 && FlowCellOf(info, c) == fc) curves.push_back(c);
  }
  return curves;
}

std::vector<StepRowReport> StepReportRows(const std::vector<StepRow>& rows, double top) {
  std::vector<StepRowReport> out;
  for (const StepRow& row : rows)
    out.push_back(
        {row.Start, row.End, StepConcentration(row.Concentration, top), row.Concentration});
  return out;
}

double StepReportTop(const Analysis& a, int c) {
  // The top is the curve's BlockConc value; curve -1 gives NaN, which every row then receives.
  return c >= 0 ? a.Store.Info().Kinetics[Index(c)].Value(BlockConc) : NAN;
}

}  // namespace

FlowCellStepsReport CollectSteps(const Analysis& a, int fc) {
  const FlowCellSteps& steps = a.Page.Kinetics.Settings(fc).Steps;
  FlowCellStepsReport out;
  out.SingleCycle = steps.SingleCycle;
  if (!steps.SingleCycle) return out;
  out.ForAll = steps.ForAll;
  out.JumpPerStep = steps.JumpPerStep;
  out.CheckConcentrations = steps.CheckConcentrations;
  const std::vector<int> curves = StepReportCurves(a, fc);
  // The first curve in slot order supplies the top for the shared rows.
  out.Rows = StepReportRows(steps.Rows, StepReportTop(a, curves.empty() ? -1 : curves.front()));
  if (!steps.ForAll)
    for (int c : curves)
      out.Curves.push_back({c, StepReportRows(steps.RowsOf(c), StepReportTop(a, c))});
  return out;
}

}  // namespace delvorin
