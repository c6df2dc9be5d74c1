// The single-cycle study of delvorin-coverage: runs of single-cycle kinetics simulated by
// numerical integration of the rate equations (a reference flow cell with bulk steps and
// drift, a buffer single cycle as blank before and after the sample's, noise), put through
// the whole processing chain with the steps found by Detect, and fitted; each constant is
// set against the truth (in reported sds) and against the multi-cycle fit of the same
// constants on the coverage study's run of the same seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "coverage_run.h"

namespace delvorin::coverage {

// The designs: the coverage study's "moderate" and "transport" binders run single cycle.
std::vector<Design> SingleCycleDesigns();

// The true steps of the simulated cycles, on the time axis of the run as written (before
// alignment).
struct SimulatedStep {
  double Start = 0, End = 0, Conc = 0;
};
std::vector<SimulatedStep> SingleCycleSteps(const Design& d);

// Simulates seed `seed` of the design into the analysis (raw data, injection table,
// processing, single cycle on flow cells 2 to 4 with Detect, the design's model) ready to
// fit. False with `error` set when the analysis refused a setting.
bool PrepareSingleCycleSeed(Analysis& a, const Design& d, uint64_t seed, std::string& error);

// Runs `seeds` seeds of every design named in `only` (all when empty), prints per design and
// constant the mean error in reported sds and the mean difference from the multi-cycle fit,
// and returns the number of failed runs.
int PrintSingleCycleStudy(int seeds, uint64_t firstSeed, const std::vector<std::string>& only);

}  // namespace delvorin::coverage
