// What the result stage asks of its source slots and of the loaded curves: which curves take
// part, the cell a curve belongs to, its kinetic record. Every lookup is bounds-checked: a
// loaded curve out of range counts as flow cell 0, analyte 0, no record.
#pragma once

#include <cstddef>

#include "core/curve_store.h"

namespace delvorin {

class Analysis;

inline size_t Idx(int i) {
  return static_cast<size_t>(i);
}

// Curve c of a source slot takes part: it has a point, its loaded curve is not hidden, and
// it passes the flow-cell and analyte selectors of the tool bar.
bool TakesPart(const Analysis& a, const StageBuffer& slot, int c);

// The loaded curve's kinetic record, or null.
const TCurveKinetics* KineticRecord(const Analysis& a, int raw);
bool RecordHasModel(const Analysis& a, int raw);

// ResultCell of a loaded curve: analyte row * 5 + flow cell, each 0 when the page does not
// split by it.
int ResultCellOf(const Analysis& a, int raw);

// The bound responses of flow cell fc: slot 10 when its affinity fit is on, else slot 9.
int BoundSource(const Analysis& a, int fc);

// The record of curve c of the affinity slot took part in its fit.
bool AffinityFitMark(const StageBuffer& slot, int c);

}  // namespace delvorin
