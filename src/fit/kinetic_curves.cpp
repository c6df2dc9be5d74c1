/*
 * Checks that a range of positions can be read from the point tables without running past them or
 * giving one record to two positions.
 */
#include "fit/kinetic_curves.h"

#include <vector>

namespace delvorin {

bool KineticCurves::Consistent(int first, int last, size_t recordCount) const {
  // An empty range reads nothing and passes.
  if (first > last) return true;
  if (first < 0 || last >= Count() || Capacity < 0) return false;
  if (RecordOf.size() < PointCount.size()) return false;
  // Include and the row maps are indexed by position, so a non-empty one must cover every
  // position.
  if (!Include.empty() && Include.size() < PointCount.size()) return false;
  for (const std::span<const int32_t> rows : {XRows, YRows})
    if (!rows.empty() && rows.size() < PointCount.size()) return false;
  // Whether row k of `rows` lies inside a table of `size` values.
  auto holds = [this](std::span<const int32_t> rows, size_t size, int k) {
    const int row = RowIn(rows, k);
    // Offset(row + 1) is the end of that row's Capacity values; example: row 2 with Capacity 100
    // needs at least 300 values.
    return row >= 0 && Offset(row + 1) <= size;
  };
  // Marks the records already claimed, so a second position with the same record fails.
  std::vector<bool> taken(recordCount, false);
  for (int k = first; k <= last; ++k) {
    const auto p = static_cast<size_t>(k);
    if (!holds(XRows, X.size(), k) || !holds(YRows, Y.size(), k)) return false;
    if (PointCount[p] < 0 || PointCount[p] > Capacity) return false;
    const int32_t r = RecordOf[p];
    if (r < 0 || static_cast<size_t>(r) >= recordCount || taken[static_cast<size_t>(r)]) {
      return false;
    }
    taken[static_cast<size_t>(r)] = true;
  }
  return true;
}

}  // namespace delvorin
