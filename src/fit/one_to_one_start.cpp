/*
 * Builds the starting records for models that extend 1:1 binding. It copies the records, turns on
 * ka, kd and Rmax estimation in each record that estimates anything, and lets EstimateParameters
 * fill those in.
 */
#include "fit/one_to_one_start.h"

#include <algorithm>

#include "fit/kinetic_estimates.h"

namespace delvorin {

bool OneToOneStart(const KineticCurves& curves, std::span<const TCurveKinetics> records,
                   std::vector<TCurveKinetics>& start) {
  start.assign(records.begin(), records.end());
  for (TCurveKinetics& r : start) {
    const bool wanted = std::any_of(r.Blocks.begin(), r.Blocks.end(),
                                    [](const ParameterBlock& b) { return b.Estimate != 0; });
    if (!wanted) continue;
    for (int block : {BlockKa, BlockKd, BlockRmax}) r.Block(block).Estimate = 1;
  }
  return EstimateParameters(curves, start);
}

void SetEstimate(TCurveKinetics& record, int block, double value) {
  ParameterBlock& b = record.Block(block);
  // A block whose flag is clear keeps its value, so callers can pass every derived estimate
  // without checking the flags first.
  if (b.Estimate != 0) b.Value = value;
}

}  // namespace delvorin
