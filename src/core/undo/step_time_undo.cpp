/*
 * Undo step for a moved injection-step time. The constructor packs the flow cell, curve, row and
 * edge into the base item's row and column fields and stores both times as text. Undo and Redo
 * parse that text back and write the time through WriteStepTime.
 */
#include "core/undo/step_time_undo.h"

#include <charconv>
#include <string>

#include "core/kinetics/step_lines.h"
#include "core/stage_id.h"

namespace delvorin {

namespace {

// The shortest text that reads back as the same time.
std::string UndoTimeText(double t) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, t);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

TUndoStepTime::TUndoStepTime(int fc, int curve, int row, bool start, double oldTime, double newTime)
    : TUndoItem(PageId::Kinetics, StageKinetics, kControl, UndoTimeText(oldTime),
                UndoTimeText(newTime)) {
  firstRow = row;
  firstCol = start ? 0 : 1;
  lastRow = fc;
  lastCol = curve;
}

void TUndoStepTime::Write(Analysis& a, const std::string& text) const {
  double t = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), t);
  // Text that does not parse completely leaves the step time unchanged.
  if (error != std::errc() || end != text.data() + text.size()) return;
  WriteStepTime(a, lastRow, lastCol, firstRow, firstCol == 0, t);
}

void TUndoStepTime::Undo(Analysis& a) {
  Write(a, oldText);
}

void TUndoStepTime::Redo(Analysis& a) {
  Write(a, newText);
}

}  // namespace delvorin
