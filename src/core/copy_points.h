// Copying a curve's surviving points from one slot into another, the step every stage
// that keeps the time axis shares.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/curve_store.h"
#include "core/flags.h"

namespace delvorin {

// Copies the points of curve i of slot `in` whose HideLevel is below dropLevel into curve c
// of slot `out`, in order, each through map(x, y, xOut, yOut). The point flag words are
// copied without the bits of clearMarks (the marks that belong to the slot where they
// were set). Sets PointCount, RawCurve and CurveFlags of the copy from curve i and returns
// the number of points written (never more than the slot holds).
template <typename Map>
int CopyCurvePoints(const StageBuffer& in, int i, StageBuffer& out, int c, int dropLevel, Map map,
                    int32_t clearMarks = kSlotPointMarks) {
  const auto ii = static_cast<size_t>(i);
  const auto cc = static_cast<size_t>(c);
  const auto inX = in.X(i);
  const auto inY = in.Y(i);
  const auto inFlags = in.PointFlags(i);
  const auto inRaw = in.RawPointIndex(i);
  auto outX = out.X(c);
  auto outY = out.Y(c);
  auto outFlags = out.PointFlags(c);
  auto outRaw = out.RawPointIndex(c);
  size_t m = 0;
  const auto n = static_cast<size_t>(in.PointCount[ii]);
  // Most curves lose no point: they are copied table by table, without a test per point.
  bool keepsAll = true;
  for (size_t j = 0; j < n; ++j) keepsAll &= HideLevel(inFlags[j]) < dropLevel;
  if (keepsAll) {
    m = std::min(n, outX.size());
    for (size_t j = 0; j < m; ++j) map(inX[j], inY[j], outX[j], outY[j]);
    std::copy_n(inRaw.begin(), m, outRaw.begin());
    for (size_t j = 0; j < m; ++j) outFlags[j] = inFlags[j] & ~clearMarks;
  } else {
    for (size_t j = 0; j < n && m < outX.size(); ++j) {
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

}  // namespace delvorin
