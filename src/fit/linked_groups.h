// The independent groups of a kinetic fit for its error model and profiles: the curves of a
// range that links join, directly or through other curves. Parameters of different groups never
// meet in one model, so each group can be refitted (or profiled) on its own while the others stay
// as they are.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fit/kinetic_curves.h"
#include "fit/kinetic_record.h"

namespace delvorin {

// One Include mask (one flag per position of `curves`) per group of positions first..last
// whose records have a model and that the curves include, in the order of each group's first
// position.
std::vector<std::vector<uint8_t>> LinkedFitGroups(int first, int last, const KineticCurves& curves,
                                                  std::span<const TCurveKinetics> records);

}  // namespace delvorin
