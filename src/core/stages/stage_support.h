// What the time-series stages share: making their slot the shape of their input, and
// copying a curve's surviving points with a change of X or Y.
#pragma once

#include <cstdint>
#include <string>

#include "core/copy_points.h"
#include "core/curve_store.h"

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

// A stage that is off leaves its slot empty, so that later stages read past it. Its control
// frees the slot when it is switched off; a switch changed while controls were being set
// (a method, a script) is caught up here. True when the stage is on.
bool StageIsOn(CurveStore& store, int k, bool on);

// The text of a time box, as the stages write them.
void WriteTimeBox(EditBox& box, double seconds);

}  // namespace delvorin
