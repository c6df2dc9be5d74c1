// The undo history: an ordered list of steps and the position up to which they are
// applied. The steps below Position() can be undone, those from Position() on redone; a new
// step first drops the redoable ones. Consecutive changes of one control merge into its
// open step, so that typing a number is one step; a pipeline run closes the open step.
//
// The history itself only stores and replays: who records what lives with the handlers
// (undo_recording.h), and the buttons that replay live in undo_buttons.h. It is held in
// memory only and has no limit on its length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/undo/undo_item.h"

namespace delvorin {

class UndoHistory {
 public:
  // Appends a step or merges the change into the open last step of the same control.
  void RecordEditStep(const std::string& control, PageId page, const std::string& newText,
                      const std::string& oldText, int stage);
  void RecordGridStep(const std::string& control, PageId page, int lastRow, int lastCol,
                      int firstRow, int firstCol, const std::string& newText,
                      const std::string& oldText, int stage);
  void RecordUpDownStep(const std::string& control, PageId page, int newPosition, int oldPosition,
                        int stage);
  // A check box click is always a step of its own.
  void RecordCheckStep(const std::string& control, PageId page, bool checked, int stage);
  // A change of any other control (TUndoControl); merges into the open last step of the same
  // control only when merges is set (typing).
  void RecordControlStep(const std::string& control, PageId page, const std::string& newText,
                         const std::string& oldText, bool merges, const std::string& undoControl);

  // A step of another kind (its own Undo and Redo): appended, or merged into the open last
  // step when that matches its control, page, rows, columns and stage.
  void RecordItem(std::unique_ptr<TUndoItem> item);

  // Drops the steps that could be redone.
  void TruncateRedo();
  // Closes the step below the position, so that the next change starts a new step. Called
  // at the start of every pipeline run.
  void CloseUndoStep();
  // Forgets every step (the data they refer to are gone).
  void ClearUndo();

  int Steps() const { return static_cast<int>(items_.size()); }
  int Position() const { return position_; }
  bool CanUndo() const { return !items_.empty() && position_ > 0; }
  bool CanRedo() const { return position_ < Steps(); }
  // The step at index i (0 .. Steps() - 1).
  TUndoItem& Item(int i) { return *items_[static_cast<size_t>(i)]; }
  const TUndoItem& Item(int i) const { return *items_[static_cast<size_t>(i)]; }
  // Moves the position by one after a step was undone (-1) or redone (+1).
  void Step(int delta);
  // Counts every ClearUndo, so that a replay can tell that the history was emptied under it.
  int Generation() const { return generation_; }
  // Counts every change recorded (a new step or one merged into the open step), so that a
  // caller can tell whether a handler recorded its own.
  int Records() const { return records_; }
  // Counts every time steps left the history (the redo steps a change dropped, an emptied
  // history), so that what is kept beside the steps need only be swept after a drop.
  int Drops() const { return drops_; }
  // Tells this history from every other one made in the process, even at the same address.
  uint64_t Serial() const { return serial_; }

  // While a step is replayed its control's handler runs as if the user had changed the
  // control, and a pipeline run may change controls (a failing stage unchecks its box); the
  // history must not record either as a step of the user's.
  bool Quiet() const { return quiet_ > 0; }
  // While a script runs, its settings are recorded although the controls are held still
  // (the batch command records its --set options so that --undo can take them back).
  bool ScriptRecording() const { return scriptRecording_ > 0; }

  // A counter raised for as long as the scope lives.
  class CountedScope {
   public:
    explicit CountedScope(int& counter) : counter_(counter) { ++counter_; }
    ~CountedScope() { --counter_; }
    CountedScope(const CountedScope&) = delete;
    CountedScope& operator=(const CountedScope&) = delete;

   private:
    int& counter_;
  };
  struct QuietScope : CountedScope {
    explicit QuietScope(UndoHistory& h) : CountedScope(h.quiet_) {}
  };
  struct ScriptScope : CountedScope {
    explicit ScriptScope(UndoHistory& h) : CountedScope(h.scriptRecording_) {}
  };

 private:
  // Merges into the last step when it matches; otherwise closes it. True when merged.
  bool MergeIntoLast(const std::string& control, PageId page, int lastRow, int lastCol,
                     int firstRow, int firstCol, const std::string& newText, int stage);
  void Append(std::unique_ptr<TUndoItem> item);

  std::vector<std::unique_ptr<TUndoItem>> items_;
  int position_ = 0;
  int generation_ = 0;
  int records_ = 0;
  int quiet_ = 0;
  int scriptRecording_ = 0;
  int drops_ = 0;
  uint64_t serial_ = NextSerial();

  static uint64_t NextSerial();
};

}  // namespace delvorin
