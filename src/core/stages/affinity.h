// The affinity analysis (slot 10, the Affinity page): per flow cell, a steady-state binding
// isotherm per analyte fitted to the bound responses of slot 9, with an Rmax shared by the
// analytes (global) or local to an analyte, optionally a second site, and the percentage
// of a drug that each KD implies bound to a protein. The records of slot 10 follow the
// layout of core/affinity_flags.h.
#pragma once

#include <memory>
#include <string>

namespace delvorin {

class Analysis;
class PipelineStep;

std::unique_ptr<PipelineStep> MakeAffinityStep();

// The stage: rebuilds the records from slot 9 and fits every flow cell whose fit is on.
void RunAffinityStage(Analysis& a);
// Fits flow cell fc (1 to 4) on the records of slot 10: the analytes joined by a fitted
// global Rmax together, every other analyte on its own. A fit that cannot be made (too few
// points, more parameters than points, no convergence) shows its warning on the page and
// leaves the records of its analytes without a fit; the other groups keep theirs. The
// cell's AnalyteFits say per analyte whether a fit was asked for (data and a parameter to
// fit: Fitted) and how its group ended (Status; "Parameter has no effect" where its data
// cannot determine its parameters).
void FitAffinity(Analysis& a, int fc);

// The percentage of the flow cell's drug (DrugText) bound to its protein (ProteinText) at
// the dissociation constant kd, and the change that kd +/- sd makes to it (0 for kd < 0).
double PercentBound(const Analysis& a, int fc, double kd);
double PercentBoundSd(const Analysis& a, int fc, double kd, double sd);

// The texts of one analyte of a flow cell, as the table, printing and export show them
// ("---" where there is nothing to show). Site 2's texts are empty without a second site.
// Analyte 0 gives the texts of a printed table's header: the flow cell's ligand name for
// the KD and percent columns, "Rmax" for the Rmax column.
struct AffinityTexts {
  bool Found = false;     // the flow cell has a record of the analyte
  bool Fitted = false;    // and its fit succeeded
  bool TwoSites = false;  // a second site is fitted
  std::string Kd[2];
  std::string Percent[2];
  std::string Rmax[2];
  // How the fit of the analyte's parameters ended. Not converged: KD and Rmax hold the
  // values where it stopped, without sd, and the percentages are "n.d.".
  bool Converged = true;
  std::string Status;  // "" when the fit said nothing of the analyte
  // The 95 % intervals ("[4.9nM, 5.7nM]", "<2uM", "n.d."); "" where none was computed. A
  // value whose interval is open on a side shows that limit in Kd / Rmax as well.
  std::string KdCi[2];
  std::string RmaxCi[2];
};
AffinityTexts AnalyteAffinityTexts(const Analysis& a, int fc, int analyte);
// The KD and Rmax texts of an analyte and its fit's state, applied to the value(sd) texts
// that AnalyteAffinityTexts made from the records (affinity_fit_texts.cpp).
void ApplyAffinityFitState(const Analysis& a, int fc, int analyte, int record, AffinityTexts& t);
// The text the table shows in a KD or Rmax cell: the interval with "95 % CI" ticked where
// one was computed, else the value text.
std::string ShownAffinityText(const Analysis& a, const std::string& value,
                              const std::string& interval);

// The highest concentration of an analyte on a flow cell among the records that take part
// (not excluded); 0 when there is none.
double HighestConcentration(const Analysis& a, int fc, int analyte);

// First record of slot 10 of the flow cell and analyte whose curve is not excluded, or -1.
int FirstAffinityRecord(const Analysis& a, int fc, int analyte);

// Clears every loaded curve's affinity values and every flow cell's fit switch: what is
// left when the bound responses are switched off.
void ClearAffinityValues(Analysis& a);

// Every curve of a flow cell whose affinity fit is on takes part in the fit, as the Fit box
// says: data loaded under a method (whose own per-curve flags came with its own curves)
// would otherwise enter the fit with none of its curves.
void JoinFittedFlowCells(Analysis& a);

}  // namespace delvorin
