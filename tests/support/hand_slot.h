// A stage slot sized by hand, its tables zero-filled, for tests that fill the curves
// themselves.
#pragma once

#include <cstdint>

#include "core/curve_store.h"

namespace delvorin::testing {

// curves x capacity points; every curve has pointCount points, RawCurve 0 and the flag
// word curveFlags.
inline void SizeSlot(StageBuffer& slot, int curves, int capacity, int pointCount,
                     int32_t curveFlags) {
  slot.CurveCount = curves;
  slot.Capacity = capacity;
  const size_t n = static_cast<size_t>(curves) * static_cast<size_t>(capacity);
  slot.YData.assign(n, 0.0);
  slot.XData.assign(n, 0.0);
  slot.PointFlagData.assign(n, 0);
  slot.RawPointIndexData.assign(n, 0);
  slot.PointCount.assign(static_cast<size_t>(curves), pointCount);
  slot.RawCurve.assign(static_cast<size_t>(curves), 0);
  slot.CurveFlags.assign(static_cast<size_t>(curves), curveFlags);
}

}  // namespace delvorin::testing
