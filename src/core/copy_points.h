// Copying a curve's surviving points from one slot into another, the step every stage
// that keeps the time axis shares.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "core/curve_store.h"
#include "core/flags.h"

namespace delvorin {

// Copies the points of curve i of slot `in` whose HideLevel is below dropLevel into curve c
// of slot `out`, in order, each through map(x, y, xOut, yOut). The point flag words are
// copied without the bits of clearMarks (the marks that belong to the slot where they
// were set). Sets PointCount, RawCurve and CurveFlags of the copy from curve i and returns
// the number of points written (never more than the slot holds). Tables that `out` shares
// with `in` (CurveStore::ShareTables) are left alone: the stage keeps them as they are, and
// only a curve that loses no point may come through them. inputKeepsAll: the caller has
// found that no point of `in` lies at or above dropLevel (ScanInputPoints), so the curve's
// flags need not be read again to know it.
template <typename Map>
int CopyCurvePoints(const StageBuffer& in, int i, StageBuffer& out, int c, int dropLevel, Map map,
                    int32_t clearMarks = kSlotPointMarks, bool inputKeepsAll = false) {
  const auto ii = static_cast<size_t>(i);
  const auto cc = static_cast<size_t>(c);
  const auto inX = in.X(i);
  const auto inY = in.Y(i);
  const auto inFlags = in.PointFlags(i);
  const auto inRaw = in.RawPointIndex(i);
  // A table the output shares with the input (the stage keeps it as it is) is not written.
  const bool ownX = !out.XData.Shared();
  const bool ownY = !out.YData.Shared();
  // A slot that stores no indices (point j is loaded point j) may only take a copy that
  // keeps every point of an input of the same kind (CurveStore::FollowIndices).
  const bool ownRaw = !out.RawPointIndexData.Shared() && !out.IdentityIndices();
  if (!ownRaw && out.IdentityIndices() && !in.IdentityIndices())
    throw std::logic_error("a slot without indices copied points that keep theirs");
  const auto outX = ownX ? out.X(c) : std::span<double>();
  const auto outY = ownY ? out.Y(c) : std::span<double>();
  const auto outRaw = ownRaw ? out.RawPointIndex(c) : std::span<int32_t>();
  // Flags shared with the input are the input's without marks to clear: nothing to write.
  const bool ownFlags = !out.PointFlagData.Shared();
  const auto outFlags = ownFlags ? out.PointFlags(c) : std::span<int32_t>();
  const auto room = static_cast<size_t>(out.Capacity);
  size_t m = 0;
  const auto n = static_cast<size_t>(in.PointCount[ii]);
  // Most curves lose no point: they are copied table by table, without a test per point.
  bool keepsAll = true;
  if (!inputKeepsAll)
    for (size_t j = 0; j < n; ++j) keepsAll &= HideLevel(inFlags[j]) < dropLevel;
  if (keepsAll) {
    m = std::min(n, room);
    if (ownX && ownY) {
      for (size_t j = 0; j < m; ++j) map(inX[j], inY[j], outX[j], outY[j]);
    } else {
      for (size_t j = 0; j < m; ++j) {
        double ox = 0.0, oy = 0.0;
        map(inX[j], inY[j], ox, oy);
        if (ownX) outX[j] = ox;
        if (ownY) outY[j] = oy;
      }
    }
    if (ownRaw) std::copy_n(inRaw.begin(), m, outRaw.begin());
    if (ownFlags)
      for (size_t j = 0; j < m; ++j) outFlags[j] = inFlags[j] & ~clearMarks;
  } else {
    if (!ownX || !ownY || !ownRaw || !ownFlags)
      throw std::logic_error("a curve that loses points cannot share its input's tables");
    for (size_t j = 0; j < n && m < room; ++j) {
      if (HideLevel(inFlags[j]) >= dropLevel) continue;
      map(inX[j], inY[j], outX[m], outY[m]);
      outRaw[m] = inRaw[j];
      outFlags[m] = inFlags[j] & ~clearMarks;
      ++m;
    }
  }
  out.PointCount[cc] = static_cast<int32_t>(m);
  out.RawCurve[cc] = in.RawCurve[ii];
  out.CurveFlags[cc] = in.CurveFlags[ii];
  return static_cast<int>(m);
}

// What a stage with a drop level finds in its input slot: whether it keeps every point (and
// may then share the tables it leaves as they are, ShareTables), and whether, besides, no
// point carries a mark that the copy clears (then its flags are the input's too).
struct InputPoints {
  bool KeepsAll = true;
  bool Unmarked = true;
};

inline InputPoints ScanInputPoints(const StageBuffer& in, int dropLevel,
                                   int32_t clearMarks = kSlotPointMarks) {
  InputPoints found;
  for (int i = 0; i < in.CurveCount && found.KeepsAll; ++i) {
    const auto flags = in.PointFlags(i);
    const auto n = static_cast<size_t>(in.PointCount[static_cast<size_t>(i)]);
    bool keeps = true;
    int32_t marks = 0;
    for (size_t j = 0; j < n; ++j) {
      keeps &= HideLevel(flags[j]) < dropLevel;
      marks |= flags[j];
    }
    found.KeepsAll = keeps;
    if ((marks & clearMarks) != 0) found.Unmarked = false;
  }
  found.Unmarked = found.Unmarked && found.KeepsAll;
  return found;
}

// True when no point of slot `in` lies at or above dropLevel: a stage with that drop level
// keeps every point.
inline bool KeepsEveryPoint(const StageBuffer& in, int dropLevel) {
  return ScanInputPoints(in, dropLevel).KeepsAll;
}

}  // namespace delvorin
