// Runs a stage's work on independent curves on both of the machine's cores: the curves
// are split in two halves, the second half on a helper thread while the calling thread
// does the first. Each curve is computed exactly as it would be alone, so the slots are
// the same bit for bit whichever thread wrote them. The work must not call the Host.
#pragma once

#include <cstdint>
#include <functional>

#include "core/curve_store.h"

namespace delvorin {

// Below this many points in all the curves a helper thread costs more than it saves.
inline constexpr int64_t kPointsWorthAHelper = int64_t{1} << 18;

// Calls work(first, last) for curves [first, last) covering 0 .. count - 1: in two halves
// on two threads when points (the points the work touches) reach kPointsWorthAHelper and
// the machine has a second core, else once on the calling thread. An exception of either
// half is thrown again on the calling thread once both halves ended.
void ForCurveHalves(int count, int64_t points, const std::function<void(int, int)>& work);

// The point places of a slot, the measure of the work of a stage that reads it.
inline int64_t SlotPoints(const StageBuffer& s) {
  return int64_t{s.CurveCount} * int64_t{s.Capacity};
}

}  // namespace delvorin
