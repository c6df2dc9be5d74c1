// A synthetic kinetics run for tests: 1:1 binding sensorgrams of one analyte on flow cell 1
// at four concentrations, with the injection table describing them.
#pragma once

#include <vector>

#include "core/analysis.h"

namespace delvorin::testing {

// The run's constants: injection from 10 s to 70 s, 151 points at 1 s.
struct KineticRunTruth {
  double ka = 1e5;     // 1/(M s)
  double kd = 1e-2;    // 1/s
  double rmax = 50.0;  // RU
  double start = 10.0;
  double end = 70.0;
  std::vector<double> concentrations{25e-9, 50e-9, 100e-9, 200e-9};
};

// The response of the truth's model at time t for concentration c (no noise).
double KineticRunResponse(const KineticRunTruth& truth, double c, double t);

// Loads the run into the analysis (data loaded, injection table filled, concentrations
// computed) and runs the pipeline from the start. False when the store refused it.
bool LoadKineticRun(Analysis& a, const KineticRunTruth& truth = {});

}  // namespace delvorin::testing
