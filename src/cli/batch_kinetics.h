// The kinetic fits of a batch run (--fit) and their part of the --json summary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_steps.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "fit/parameter_interval.h"

namespace delvorin {

class Analysis;
class JsonWriter;

struct KineticsFitRecord {
  int FlowCell = 0;
  FitRunResult Result;
};

// Estimate and Fit, as the Fit button does them, for every flow cell with a model in tab
// order (flowCell 0) or for the one flow cell given.
std::vector<KineticsFitRecord> RunKineticFits(Analysis& a, int flowCell);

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
  bool Stale = false;     // the values are an earlier fit's, of other curves or settings
  bool Converged = true;  // the fit of the row's group ended "Fit OK" (or said nothing)
  std::string Status;     // its status text, "" when nothing is known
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

// A 95 % interval as --json writes it: [low, high] with null for a side the data leave
// open, or null when no interval was computed.
void WriteInterval(std::string_view key, const ParameterInterval& ci, JsonWriter& json);

// "kinetics": one flat record per flow cell with a model; "kineticsRows": one per row of its
// table.
void WriteKinetics(const KineticsReport& report, JsonWriter& json);

}  // namespace delvorin
