// The 1:1 starting point of the models that extend 1:1 binding: their estimates begin from
// the 1:1 model's ka, kd and Rmax and split or extend them.
#pragma once

#include <span>
#include <vector>

#include "fit/kinetic_curves.h"
#include "fit/kinetic_record.h"

namespace delvorin {

// A copy of the records in which every record with a block to estimate holds the 1:1
// estimates of ka, kd and Rmax (kinetic_estimates.h), whatever of those it flags itself;
// the records are left as they are. False when the arrays do not fit together.
bool OneToOneStart(const KineticCurves& curves, std::span<const TCurveKinetics> records,
                   std::vector<TCurveKinetics>& start);

// Sets the block's value when its estimate flag is set.
void SetEstimate(TCurveKinetics& record, int block, double value);

}  // namespace delvorin
