/*
 * Helpers the time-series stages share for shaping their slot, emptying it when off, and writing
 * time boxes.
 */
#include "core/stages/stage_support.h"

#include "core/controls.h"
#include "fit/number_text.h"

namespace delvorin {

bool PrepareSlot(CurveStore& store, int k, int curves, int capacity) {
  const StageBuffer& slot = store.Slot(k);
  // For example, needing 12 curves while 10 are held frees this slot and all later slots.
  if (slot.Allocated() && (slot.CurveCount != curves || slot.Capacity < capacity))
    store.FreeStagesFrom(k);
  if (store.Slot(k).Allocated()) return true;
  return store.AllocateStage(k, curves, capacity);
}

bool StageIsOn(CurveStore& store, int k, bool on) {
  // Freeing happens only when switched off.
  if (!on && store.Slot(k).Allocated()) store.FreeStagesFrom(k);
  return on;
}

void WriteTimeBox(EditBox& box, double seconds) {
  box.Text = FormatByMagnitude(seconds);
}

}  // namespace delvorin
