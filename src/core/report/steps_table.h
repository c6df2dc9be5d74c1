// The printed report's steps table of a single-cycle flow cell, under its kinetics table:
// each injection step's start, end and concentration, as the fit takes them.
#pragma once

#include "core/plot/table_text.h"

namespace delvorin {

class Analysis;

// "Injection steps: " + the ligand name of flow cell fc, columns "Step", "Start (s)",
// "End (s)" and "Conc", one row per step. When the flow cell's curves do not all share one
// schedule, every curve's steps are listed under an "Inj" column naming its injection. When
// the flow cell fits one bulk jump per step and its fit is done, a "Jump (RU)" column gives
// each step's fitted jump with its sd, and every curve's steps are listed.
// Empty unless the flow cell is single cycle and one of its curves in the kinetics
// analysis has steps.
TableText StepsReportTable(const Analysis& a, int fc);

}  // namespace delvorin
