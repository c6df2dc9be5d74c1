// The cut stage: loaded curves without hidden injections and hidden points, with optional
// spike removal.
#pragma once

#include "core/curve_store.h"

namespace delvorin {

// Fills StageCut from StageRaw. Returns false when the slot could not be allocated (no
// surviving curve); the store's observer has then reported the refused allocation.
bool CutStage(CurveStore& store, bool despike);

// Removes one-point and short steps from every curve of the slot with more than 20 points:
// the steepest rises are paired with the steepest falls less than 10 points away, and the
// smaller of each pair's two steps is taken out of the points between them.
void Despike(StageBuffer& slot);

}  // namespace delvorin
