// The injection steps of a flow cell's single-cycle curves, as the user sets them (the
// Kinetics page's "Single cycle", the options dialog's Steps tab) and as the fit reads them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fit/injection_steps.h"

namespace delvorin {

class Analysis;

// One row of the Steps table: start and end on the aligned time axis (s), and the
// concentration as typed: a bare number is a fraction of the injection's concentration (the
// injection table's, the top of the series; the last step is usually 1), a text with a unit
// ("12.5n", "2 uM") an absolute concentration.
struct StepRow {
  double Start = 0;
  double End = 0;
  std::string Concentration;
};

// The steps of one flow cell: one table for every curve ("All"), or one per curve
// ("Separate", keyed by loaded curve; a curve without its own rows takes the flow cell's).
struct FlowCellSteps {
  bool SingleCycle = false;  // "Single cycle"
  bool ForAll = true;        // "All" (false: "Separate")
  bool JumpPerStep = false;  // Bulk RI: one bulk jump per step (false: one per curve)
  // Detect guessed some rows' concentrations (a two-fold series): the dialog asks the user to
  // check them until a concentration is edited.
  bool CheckConcentrations = false;
  // "Single cycle" was checked by a script, before the pipeline ran on its settings: the
  // rows are detected when the kinetics stage next runs, on the curves as then aligned.
  bool DetectPending = false;
  std::vector<StepRow> Rows;
  std::map<int, std::vector<StepRow>> CurveRows;
  // The row of the Steps table being edited (its selected row; -1: none) and, for
  // "Separate", the loaded curve whose rows the table shows (-1: the flow cell's). The
  // kinetics graph lets the user drag that step's start and end lines.
  int EditedStep = -1;
  int EditedCurve = -1;

  const std::vector<StepRow>& RowsOf(int curve) const;
};

// The concentration (M) of a step row's text for an injection of `top` M; NaN for a text
// that is neither a fraction nor a concentration.
double StepConcentration(std::string_view text, double top);

// The schedule of rows for an injection of `top` M: rows in their order, at most kMaxSteps;
// rows whose end is not after their start, or whose concentration cannot be read, are left
// out.
StepSchedule ScheduleOfRows(const std::vector<StepRow>& rows, double top);

// Whether a loaded curve is a single-cycle one: its file gives it several steps, or its
// injection has a curve on a flow cell that is set single cycle (the reference flow cell's
// curve of that injection is aligned as the sample's is).
bool IsSingleCycleCurve(const Analysis& a, int curve);

// The steps the fit reads for a loaded curve: empty when its flow cell is not single cycle.
StepSchedule CurveStepSchedule(const Analysis& a, int curve);

}  // namespace delvorin
