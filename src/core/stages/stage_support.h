// What the time-series stages share: making their slot the shape of their input, and
// copying a curve's surviving points with a change of X or Y.
#pragma once

#include <cstdint>
#include <string>

#include "core/curve_store.h"
#include "core/flags.h"

namespace delvorin {

class Analysis;
struct EditBox;

// Makes slot k hold `curves` curves of at least `capacity` points: an existing slot of
// another shape is freed (with every later slot) and allocated afresh. False when the
// allocation was refused.
bool PrepareSlot(CurveStore& store, int k, int curves, int capacity);
// The same with the shape of slot b.
inline bool PrepareSlotLike(CurveStore& store, int k, int b) {
  const StageBuffer& in = store.Slot(b);
  return PrepareSlot(store, k, in.CurveCount, in.Capacity);
}

// Copies the points of curve i of slot `in` whose HideLevel is below dropLevel into curve c
// of slot `out`, in order, each through map(x, y, xOut, yOut); the slot's own point marks
// are cleared. Sets PointCount, RawCurve and CurveFlags of the copy from curve i. Returns
// the number of points written (never more than the slot holds).
template <typename Map>
int CopyCurvePoints(const StageBuffer& in, int i, StageBuffer& out, int c, int dropLevel, Map map) {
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
  for (size_t j = 0; j < n && m < outX.size(); ++j) {
    if (HideLevel(inFlags[j]) >= dropLevel) continue;
    map(inX[j], inY[j], outX[m], outY[m]);
    outRaw[m] = inRaw[j];
    outFlags[m] = inFlags[j] & ~kSlotPointMarks;
    ++m;
  }
  out.PointCount[cc] = static_cast<int32_t>(m);
  out.RawCurve[cc] = in.RawCurve[ii];
  out.CurveFlags[cc] = in.CurveFlags[ii];
  return static_cast<int>(m);
}

// A stage that is off leaves its slot empty, so that later stages read past it. Its control
// frees the slot when it is switched off; a switch changed while controls were being set
// (a method, a script) is caught up here. True when the stage is on.
bool StageIsOn(CurveStore& store, int k, bool on);

// The text of a time box, as the stages write them.
void WriteTimeBox(EditBox& box, double seconds);

}  // namespace delvorin
