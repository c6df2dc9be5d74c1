/*
 * Keeps an ordered list of undo steps and a position that splits the applied steps from the
 * redoable ones. Every Record method follows the same order: drop the redoable steps, count the
 * record, then either merge the new text into the open last step or close that step and append a
 * new one. Append moves the position to the end, so after any record the position equals Steps().
 * The generation, record and drop counters only rise, so a caller can compare a saved value with
 * the current one to learn that the history was emptied, recorded into or lost steps in between.
 */
#include "core/undo/undo_history.h"

#include <algorithm>
#include <atomic>

namespace delvorin {

void UndoHistory::TruncateRedo() {
  // Nothing is dropped when the position is already at the end, so drops_ counts only real losses.
  // With 5 steps and position 3, the resize keeps steps 0 to 2.
  if (items_.empty() || position_ >= Steps()) return;
  items_.resize(static_cast<size_t>(position_));
  ++drops_;
}

uint64_t UndoHistory::NextSerial() {
  // One counter is shared by every history in the process and starts at 0, so the first serial is
  // 1. The atomic increment gives two histories built at the same time different serials.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

void UndoHistory::CloseUndoStep() {
  // Position_ - 1 is the last applied step, which after an undo need not be the last in the list.
  // At position 0 there is nothing to close.
  if (position_ > 0) Item(position_ - 1).Close();
}

void UndoHistory::ClearUndo() {
  if (!items_.empty()) ++drops_;
  items_.clear();
  position_ = 0;
  // The generation rises even when the history was already empty.
  ++generation_;
}

void UndoHistory::Step(int delta) {
  // Clamping keeps the position within 0 .. Steps(), so Step(-1) at 0 stays at 0.
  position_ = std::clamp(position_ + delta, 0, Steps());
}

bool UndoHistory::MergeIntoLast(const std::string& control, PageId page, int lastRow, int lastCol,
                                int firstRow, int firstCol, const std::string& newText, int stage) {
  if (items_.empty()) return false;
  TUndoItem& last = *items_.back();
  // Only newText is replaced, and oldText stays from the first change. Typing "1", "12", "123"
  // therefore becomes one step from the text before to "123".
  if (last.Matches(control, page, lastRow, lastCol, firstRow, firstCol, stage)) {
    last.SetNewText(newText);
    return true;
  }
  // The last step is closed on a mismatch, so a later change of its control cannot merge into it
  // across the step appended next.
  last.Close();
  return false;
}

void UndoHistory::Append(std::unique_ptr<TUndoItem> item) {
  items_.push_back(std::move(item));
  ++position_;
}

void UndoHistory::RecordEditStep(const std::string& control, PageId page,
                                 const std::string& newText, const std::string& oldText,
                                 int stage) {
  TruncateRedo();
  ++records_;
  // Zero rows and columns leave only control, page and stage to decide the merge.
  if (MergeIntoLast(control, page, 0, 0, 0, 0, newText, stage)) return;
  Append(std::make_unique<TUndoEdit>(page, stage, control, oldText, newText));
}

void UndoHistory::RecordGridStep(const std::string& control, PageId page, int lastRow, int lastCol,
                                 int firstRow, int firstCol, const std::string& newText,
                                 const std::string& oldText, int stage) {
  TruncateRedo();
  ++records_;
  if (MergeIntoLast(control, page, lastRow, lastCol, firstRow, firstCol, newText, stage)) return;
  Append(std::make_unique<TUndoGrid>(page, stage, control, lastRow, lastCol, firstRow, firstCol,
                                     oldText, newText));
}

void UndoHistory::RecordUpDownStep(const std::string& control, PageId page, int newPosition,
                                   int oldPosition, int stage) {
  TruncateRedo();
  ++records_;
  const std::string newText = std::to_string(newPosition);
  if (MergeIntoLast(control, page, 0, 0, 0, 0, newText, stage)) return;
  Append(std::make_unique<TUndoUpDown>(page, stage, control, std::to_string(oldPosition), newText));
}

void UndoHistory::RecordCheckStep(const std::string& control, PageId page, bool checked,
                                  int stage) {
  TruncateRedo();
  ++records_;
  // A check step never merges, but the previous step is still closed, so an edit before the click
  // and one after it stay apart.
  if (!items_.empty()) items_.back()->Close();
  Append(std::make_unique<TUndoCheck>(page, stage, control, checked));
}

void UndoHistory::RecordControlStep(const std::string& control, PageId page,
                                    const std::string& newText, const std::string& oldText,
                                    bool merges, const std::string& undoControl) {
  TruncateRedo();
  ++records_;
  // Stage -1 is the stage every TUndoControl carries, so only those steps can match here.
  if (MergeIntoLast(control, page, 0, 0, 0, 0, newText, -1)) return;
  Append(std::make_unique<TUndoControl>(page, control, oldText, newText, merges, undoControl));
}

void UndoHistory::RecordItem(std::unique_ptr<TUndoItem> item) {
  TruncateRedo();
  ++records_;
  // The fields are read through i before the pointer is moved into Append.
  const TUndoItem& i = *item;
  if (MergeIntoLast(i.control, i.page, i.lastRow, i.lastCol, i.firstRow, i.firstCol, i.newText,
                    i.stage))
    return;
  Append(std::move(item));
}

}  // namespace delvorin
