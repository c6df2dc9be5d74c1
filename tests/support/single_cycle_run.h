// A simulated single-cycle run for tests: one cycle injecting a two-fold series of five
// rising concentrations, each followed by buffer, on a reference flow cell (1: the bulk
// steps alone) and a sample flow cell (2: 1:1 binding on the same bulk steps), with noise.
#pragma once

#include <vector>

#include "core/analysis.h"

namespace delvorin::testing {

struct SingleCycleTruth {
  double ka = 2e5;      // 1/(M s)
  double kd = 2e-3;     // 1/s
  double rmax = 40.0;   // RU
  double top = 160e-9;  // the last step's concentration (M); the steps before halve it
  double bulk = 6.0;    // RU per M of the top concentration's step, scaled with each step
  double noise = 0.1;   // RU, sd of each point
  // The steps begin between samples (1 s apart), as an injection does.
  std::vector<double> starts{60.4, 200.4, 340.4, 480.4, 620.4};
  double duration = 80;  // s of each injection
  int points = 1000;     // from t = 0
};

// The concentration of step i (0 first) and the response of each flow cell at time t
// (no noise): the exact 1:1 response across the steps, each phase from the state the one
// before left.
double StepConcentrationOf(const SingleCycleTruth& truth, int i);
double SingleCycleBinding(const SingleCycleTruth& truth, double t);
double SingleCycleBulk(const SingleCycleTruth& truth, double t);

// Loads the run (curve 0: reference, flow cell 1; curve 1: sample, flow cell 2; one
// injection of the top concentration in the injection table) and runs the pipeline. False
// when the store refused it.
bool LoadSingleCycleRun(Analysis& a, const SingleCycleTruth& truth = {});

}  // namespace delvorin::testing
