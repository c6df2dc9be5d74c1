/*
 * Builds the kinetics graph's injection lines and turns drags of them into edits. A multi-cycle
 * flow cell shows its common start and end as the draggable pair. In a single-cycle flow cell each
 * step row with finite times gives a pair, and the edited step's pair is the draggable one. A drag
 * goes through SetStepTime, which records the undo item with the old time and then calls
 * WriteStepTime, the writer an undo or redo also uses.
 */
#include "core/kinetics/step_lines.h"

#include <cmath>
#include <memory>

#include "core/analysis.h"
#include "core/kinetics/kinetics_setup.h"
#include "core/undo/step_time_undo.h"
#include "core/undo/undo_recording.h"

namespace delvorin {

namespace {

// The rows a step edit writes: the curve's own rows for "Separate" when it has them,
// otherwise the flow cell's (the rows RowsOf gives the curve).
std::vector<StepRow>* EditedRows(FlowCellSteps& steps, int curve) {
  // With "Separate" (ForAll false), a curve's own rows are edited only when it has a non-empty
  // set; otherwise the edit falls back to the flow cell's rows.
  if (!steps.ForAll && curve >= 0) {
    auto it = steps.CurveRows.find(curve);
    if (it != steps.CurveRows.end() && !it->second.empty()) return &it->second;
  }
  return &steps.Rows;
}

bool ValidFlowCell(int fc) {
  return fc >= 1 && fc <= 4;
}

}  // namespace

KineticsLines KineticsGraphLines(const Analysis& a) {
  const KineticsPage& page = a.Page.Kinetics;
  const KineticsCellSettings& cell = page.Settings(page.FlowCell());
  KineticsLines lines;
  if (!cell.Steps.SingleCycle) {
    lines.Draggable = true;
    lines.Start = cell.CommonStart;
    lines.End = cell.CommonEnd;
    return lines;
  }
  const FlowCellSteps& steps = cell.Steps;
  const std::vector<StepRow>& rows = steps.RowsOf(steps.EditedCurve);
  for (size_t i = 0; i < rows.size(); ++i) {
    const StepRow& row = rows[i];
    // Rows with a non-finite start or end draw no lines; if the edited step is such a row,
    // Draggable stays false and nothing can be dragged.
    if (!std::isfinite(row.Start) || !std::isfinite(row.End)) continue;
    if (static_cast<int>(i) == steps.EditedStep) {
      lines.Draggable = true;
      lines.Start = row.Start;
      lines.End = row.End;
    } else {
      lines.Fixed.push_back({row.Start, row.End});
    }
  }
  return lines;
}

bool WriteStepTime(Analysis& a, int fc, int curve, int row, bool start, double t) {
  if (!ValidFlowCell(fc) || !std::isfinite(t)) return false;
  KineticsCellSettings& cell = a.Page.Kinetics.Settings(fc);
  std::vector<StepRow>& rows = *EditedRows(cell.Steps, curve);
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return false;
  StepRow& r = rows[static_cast<size_t>(row)];
  (start ? r.Start : r.End) = t;
  cell.FitDone = false;
  a.Tools.SaveMethodEnabled = true;
  return true;
}

bool SetStepTime(Analysis& a, int fc, int curve, int row, bool start, double t) {
  if (!ValidFlowCell(fc)) return false;
  const std::vector<StepRow>& rows = *EditedRows(a.Page.Kinetics.Settings(fc).Steps, curve);
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return false;
  const StepRow& r = rows[static_cast<size_t>(row)];
  const double before = start ? r.Start : r.End;
  // The undo item is recorded only when the time changes, so a drag that ends where it began adds
  // no undo step.
  if (RecordsUndo(a) && before != t)
    a.Undo.RecordItem(std::make_unique<TUndoStepTime>(fc, curve, row, start, before, t));
  return WriteStepTime(a, fc, curve, row, start, t);
}

void KineticsLineDragged(Analysis& a, bool start, double t) {
  KineticsPage& page = a.Page.Kinetics;
  const int fc = page.FlowCell();
  const KineticsCellSettings& cell = page.Settings(fc);
  if (!cell.Steps.SingleCycle) {
    start ? KineticsStartLineMoved(a, t) : KineticsEndLineMoved(a, t);
    return;
  }
  // ForAll edits go to the flow cell's rows (curve -1); the kinetics stage is scheduled only when
  // a kinetic model is chosen.
  const int curve = cell.Steps.ForAll ? -1 : cell.Steps.EditedCurve;
  if (SetStepTime(a, fc, curve, cell.Steps.EditedStep, start, t) && cell.KineticModel != 0)
    a.ScheduleRun(StageKinetics);
}

}  // namespace delvorin
