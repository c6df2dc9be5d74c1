// The kinetic results of an analysis as the reports read them off the Kinetics page: per flow
// cell with a model its fit's state and diagnostics, per row of its table the row's curves,
// parameters with their sds and intervals, KD or t1/2 and residual sd. The --json summary and
// the results table are both made from it.
#pragma once

#include <string>
#include <vector>

#include "core/kinetics/kinetics_fit_run.h"
#include "core/results/steps_report.h"
#include "fit/parameter_interval.h"

namespace delvorin {

class Analysis;

// A fit that ran in this session, beside the flow cell it fitted.
struct KineticsFitRecord {
  int FlowCell = 0;
  FitRunResult Result;
};

// One parameter as the table shows it.
struct KineticValue {
  std::string Key;  // "ka", "kd", "rmax", "km", "kD", "halfLife"
  double Value = 0;
  double Sd = 0;
  std::string Text;
  double SdAsymptotic = 0;  // the sd that white noise alone would give
  ParameterInterval Ci;     // the 95 % interval; not Computed: none
  bool Determined = true;   // the data determine the value (kinetic_texts.h)
  std::string CiText;
  int Block = -1;       // the parameter's block (fit/kinetic_record.h); -1 for KD or t1/2
  bool Linked = false;  // one value shared by the row's curves (a link), not each its own
};

struct KineticsRowReport {
  int FlowCell = 0;
  int Row = 0;
  int Analyte = 0;
  std::string Name;         // the analyte's name
  std::string Label;        // the row's label in the table
  std::vector<int> Curves;  // loaded curves (from 0) the row covers
  std::vector<KineticValue> Values;
  // Each curve's own drift ("drift"), beside Curves, when the curves drift; else empty.
  std::vector<KineticValue> Drifts;
  std::vector<int> DriftCurves;
  // With one bulk jump per injection step: each such curve's jumps, step by step.
  std::vector<std::vector<KineticValue>> StepJumps;
  std::vector<int> StepJumpCurves;
  double ResidualSd = 0;
  std::string ResidualSdText;
  double SumOfSquares = 0;  // the row's curves' residual sum of squares (RU^2)
  int Points = 0;           // the points of the row's curves the fit used
  bool Stale = false;       // the values are an earlier fit's, of other curves or settings
  bool Converged = true;    // the fit of the row's group ended "Fit OK" (or said nothing)
  std::string Status;       // its status text, "" when nothing is known
};

struct KineticsCellReport {
  int FlowCell = 0;
  int Model = 0;
  bool Fitted = false;  // a fit ran in this batch
  FitRunResult Result;
  bool FitDone = false;
  bool Stale = false;  // the constants are an earlier fit's: a refit is needed
  double ResidualSd = 0;
  std::string ResidualSdText;
  bool HasCorrelation = false;
  double KaKdCorrelation = 0;
  std::vector<std::string> AtBound;
  bool HasNoise = false;
  double Noise = 0;
  double NoiseRatio = 0;
  std::string Diagnostics;
  FlowCellStepsReport Steps;
};

struct KineticsReport {
  std::vector<KineticsCellReport> Cells;
  std::vector<KineticsRowReport> Rows;
};

// Shows the Kinetics page of every flow cell with a model and reads its table; the chosen
// tab is restored afterwards.
KineticsReport CollectKinetics(Analysis& a, const std::vector<KineticsFitRecord>& fits);

}  // namespace delvorin
