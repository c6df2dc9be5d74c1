// The simulated runs of the coverage study: a design's sensorgrams on four flow cells
// (flow cell 1 the reference), put through the program's own processing and fitted as a
// user would, one noise seed at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/settings_script.h"
#include "rate_equations.h"

namespace delvorin::coverage {

struct Design {
  std::string Name;
  int Model = 2;  // the model fitted: 2 "ka kd", 3 "km ka kd", 4 "2 sites", 5 "2 state"
  double Ka = 0, Kd = 0, Rmax = 0, Km = 0;
  double Stock = 0;       // M, the highest of seven two-fold concentrations
  double Interval = 1;    // s between samples
  bool Processed = true;  // reference, bulk, drift, blanks, zero and align; else white noise
  // The curves by numerical integration of these rate equations (the model study), else by
  // the fit's own closed form of Model.
  bool Integrated = false;
  simulation::RateModel Truth = simulation::RateModel::OneToOne;
  double Ka2 = 0, Kd2 = 0, Rmax2 = 0, Kf = 0, Kr = 0;
  double Drift = 0;       // RU/s on every sample curve of flow cells 2-4 from its start
  bool FitDrift = false;  // the Kinetics page's drift check on
};

// The raw slot of a new simulated run of `curves` curves of `points` samples, the stages of
// the run before it freed.
StageBuffer& StartSimulatedRaw(Analysis& a, int curves, int points);

// The baseline of each simulated flow cell (RU) and the share of the bulk step it sees.
inline constexpr double kFlowCellLevel[] = {10352, 12841, 14206, 11763};
inline constexpr double kFlowCellBulk[] = {1.0, 1.03, 1.05, 0.98};

// Files a simulated curve of `points` samples (its points already in the raw slot): its flow
// cell, injection and sampling interval.
void FileSimulatedCurve(Analysis& a, int curve, int points, int flowCell, int injection,
                        double interval);
// The simulated run is in: the analysis takes it as loaded data and lays out its injection
// table.
void FinishSimulatedRun(Analysis& a);

// The settings of a simulated run's injection table (the stock, a two-fold dilution and each
// cycle's dilution position, 0 a blank) and, when `processed`, of its processing (zero,
// align, reference flow cell 1, the closest blank), as a user would make them.
std::vector<ControlSetting> RunSettings(const Analysis& a, double stockM,
                                        std::span<const int> cycles, bool processed,
                                        const char* origin);

// The designs of the study: a moderate 1:1 binder, a fast one sampled twice a second, a
// transport-limited one, and the moderate one on white noise without processing.
std::vector<Design> StudyDesigns();

// One fitted flow cell: the constants and their uncertainties as the fit left them, before
// (white noise) and after (the error model).
struct CellOutcome {
  bool Converged = false;
  double Value[4] = {};              // ka, kd, KD, Rmax
  double Sd[4] = {};                 // error model
  double SdWhite[4] = {};            // white noise, as the fit counts it
  double Low[4] = {}, High[4] = {};  // profile interval (NaN for a side not determined)
};

// One curve's automatic injection time against the true one.
struct OnsetOutcome {
  int FlowCell = 0;
  int Position = 0;  // dilution position, 1 the stock; 0 a blank
  double Error = 0;  // found - true, in samples
};

// Simulates seed `seed` of the design and aligns it (with the rest of the processing).
// Empty with `error` set when the analysis refused the run.
std::vector<OnsetOutcome> RunOnsets(Analysis& a, const Design& d, uint64_t seed,
                                    std::string& error);

// Simulates seed `seed` of the design and processes it up to the kinetics stage with the
// design's model chosen on flow cells 2 to 4, ready to fit. Returns the true injection
// starts, empty with `error` set when the analysis refused the run.
std::vector<double> PrepareSeed(Analysis& a, const Design& d, uint64_t seed, std::string& error);

// Simulates seed `seed` of the design, processes and fits flow cells 2 to 4, aligned on
// the automatic injection times or on the true ones. Empty with `error` set when the
// analysis refused the run.
std::vector<CellOutcome> RunSeed(Analysis& a, const Design& d, uint64_t seed, bool trueStarts,
                                 std::string& error);

}  // namespace delvorin::coverage
