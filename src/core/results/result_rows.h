// The results model: one row per fitted result of an analysis, with every number the
// program has for it in full precision (never a display text), for the writers that take
// results to other programs (the results table, the replicate summary, structured
// documents). A kinetic row is a row of a flow cell's Kinetics table (one analyte, or one
// curve whose constants are its own); an affinity row is one analyte of a flow cell whose
// affinity fit is on.
//
// Numbers the program does not have for a row are NaN (an sd of a failed fit, an interval
// that was not computed, chi-square of an affinity fit that never ran). Units: rates in
// 1/(M s) and 1/s, concentrations and KDs in M, responses in RU, times in s.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace delvorin {

class Analysis;

inline constexpr double kNoResult = NAN;

// The status of a kinetic row whose constants are an earlier fit's, made on other curves
// or settings than the present ones.
inline constexpr const char* kRefitNeeded = "refit needed";

// The model text of an affinity row.
inline constexpr const char* kAffinityModel = "affinity";

// One fitted constant or a number derived from them.
struct ResultValue {
  // "km", "ka", "kd", "rmax", "ka2", "kd2", "rmax2", "kf", "kr" (the kinetic parameters);
  // "KD", "KD2", "halfLife" (derived); "rmax", "KD", "rmax2", "KD2", "globalRmax",
  // "percentBound" (affinity).
  std::string Key;
  std::string Unit;  // "1/(M s)", "1/s", "RU", "M", "s", "%", ...
  double Value = kNoResult;
  double Sd = kNoResult;     // NaN: none (no fit made it, or its variance was negative)
  bool HasCi = false;        // a 95 % interval was computed
  double CiLow = kNoResult;  // its ends; NaN for a side the data leave open
  double CiHigh = kNoResult;
  bool Determined = false;  // the data determine one value (converged, not at a bound)
  // "global": one value shared (linked) by the row's curves or the flow cell's analytes;
  // "local": the row's own; "" where the question does not arise (derived numbers).
  std::string Link;
};

struct ResultRow {
  // Identity.
  std::string DataFile;  // the data file the analysis loaded (as given, path included)
  int FlowCell = 0;      // 1 to 4
  int AnalyteRow = 0;    // the row of the flow cell's Kinetics table (from 1); 0 for affinity
  int Analyte = 0;       // the analyte's number on the Data page (from 1)
  std::string AnalyteName;
  std::string Label;  // the Kinetics table's row label ("" for affinity)
  std::string Model;  // the kinetic model's name ("ka kd", ...) or "affinity"
  bool IsAffinity() const { return Model == kAffinityModel; }

  // The fitted constants and derived numbers, in the order the page shows them.
  std::vector<ResultValue> Values;
  // The value of that key, or null.
  const ResultValue* Find(std::string_view key) const;

  // How the fit ended.
  bool Fitted = false;     // a fit made (or a method file brought) these numbers
  bool Converged = false;  // it ended "Fit OK": the values are results
  bool Stale = false;      // kinetics: an earlier fit's, of other curves or settings
  std::string Status;      // the fit's status text ("Fit OK", "refit needed", ...), or ""

  // The fit's quality.
  double ChiSquare = kNoResult;          // residual sum of squares (RU^2)
  double ResidualSd = kNoResult;         // RU
  double ResidualSdToNoise = kNoResult;  // residual sd / noise of the Zero window
  double KaKdCorrelation = kNoResult;    // of the flow cell's fit (kinetics)
  std::vector<std::string> AtBound;      // "ka of curve 3 at the rate limit", ...
  int Curves = 0;                        // kinetics: curves of the row; affinity: injections
  int Points = 0;  // kinetics: points fitted; affinity: responses of the averaging windows

  // The settings that make the numbers.
  std::string RmaxLink;      // "global" or "local" (the Rmax the row uses)
  bool Drift = false;        // kinetics: each curve fitted with its own baseline drift
  bool SingleCycle = false;  // kinetics: injection steps within one cycle
  bool TwoSites = false;     // affinity: a second site is fitted
  // The time window of the data fitted (s): kinetics, the injection start and end;
  // affinity, the Bound page's averaging window. NaN when not set.
  double WindowStart = kNoResult;
  double WindowEnd = kNoResult;
};

// Every result of the analysis: the kinetic rows (flow cells in order, each table's rows in
// order), then the affinity rows (flow cells, then analytes, in order). DataFile is the
// analysis' data file. Reading the Kinetics tables shows each flow cell's page in turn (as
// the --json summary does); the chosen flow cell is shown again afterwards.
std::vector<ResultRow> CollectResultRows(Analysis& a);

}  // namespace delvorin
