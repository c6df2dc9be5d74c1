// The independent parts of a flow cell's affinity fit. Analytes that take their Rmax from
// the fitted global Rmax are joined by it and fitted together; every other analyte shares
// no parameter with the rest and is fitted on its own, with its own Levenberg-Marquardt
// run, lambda, convergence, status and sds, so that one that fails (does not bind, has too
// few points) cannot stop or distort another.
#pragma once

#include <span>
#include <vector>

#include "fit/affinity_fit.h"

namespace delvorin {

struct AffinityGroup {
  std::vector<int> Analytes;  // in rising order
  std::vector<int> Slots;     // the fitted slots, in rising order
  std::vector<int> Data;      // positions of its analytes' data entries, in rising order
};

// The groups of the fitted slots (slots.Fitted, with the global Rmax fitted only where some
// analyte uses it): the one joined by the global Rmax first, then one per analyte with a
// fitted slot of its own. Analytes without data or without a fitted slot belong to none.
std::vector<AffinityGroup> AffinityGroupsOf(const AffinitySlots& slots,
                                            std::span<const AffinityResponse> data);

// Fits one group alone: the slots outside it stay fixed, the data of other analytes are
// left out. The slots' multipliers of the group's slots move to the fitted values on
// success. Value and Sd of the result hold the group's slots only, in the order of
// group.Slots. Its time grows with the group's size, not with the slots'.
AffinityFitResult FitAffinityGroup(std::span<const AffinityResponse> data, AffinitySlots& slots,
                                   const AffinityGroup& group);

}  // namespace delvorin
