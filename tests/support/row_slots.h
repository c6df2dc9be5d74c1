// Slots that read rows of their input's tables, made by hand for tests: an input slot of
// distinct values and later slots of some of its curves in another order, whose unchanged
// tables are either read from the input's rows or copied into tables of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "core/copy_points.h"
#include "core/curve_store.h"

namespace delvorin::testing {

// Slot k of `curves` curves of `capacity` places, curve c holding n = capacity - c % 2
// points: times 10 c + j, responses 100 c + j, flag words (c + 1) << 8 (no hide level),
// loaded curve c. False when the store refused the slot.
inline bool FillRowInput(CurveStore& store, int k, int curves, int capacity) {
  if (!store.AllocateStage(k, curves, capacity)) return false;
  StageBuffer& in = store.Slot(k);
  for (int c = 0; c < curves; ++c) {
    const int n = capacity - c % 2;
    for (int j = 0; j < n; ++j) {
      const auto jj = static_cast<size_t>(j);
      in.X(c)[jj] = 10.0 * c + j;
      in.Y(c)[jj] = 100.0 * c + j;
      in.PointFlags(c)[jj] = (c + 1) << 8;
    }
    in.PointCount[static_cast<size_t>(c)] = n;
    in.RawCurve[static_cast<size_t>(c)] = c;
  }
  return true;
}

// Slot k made of slot b's curves `from` (curve c of k is curve from[c] of b), each response
// raised by `raise`, times and flag words kept. With share, k reads b's rows of the tables
// chosen; otherwise every table is k's own. False when the store refused the slot.
inline bool CopyRowsOf(CurveStore& store, int k, int b, const std::vector<int32_t>& from,
                       double raise, bool share, CurveStore::RowSharing tables) {
  const int capacity = store.Slot(b).Capacity;
  if (!store.AllocateStage(k, static_cast<int>(from.size()), capacity)) return false;
  store.FollowIndicesKnown(k, b, true);
  store.ShareRows(k, b, from, share ? tables : CurveStore::RowSharing{});
  for (size_t c = 0; c < from.size(); ++c)
    CopyCurvePoints(
        store.Slot(b), from[c], store.Slot(k), static_cast<int>(c), 14,
        [raise](double x, double y, double& ox, double& oy) {
          ox = x;
          oy = y + raise;
        },
        0);
  return true;
}

}  // namespace delvorin::testing
