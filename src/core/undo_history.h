// The undo history as the pipeline and the store see it: a pending record that a run
// closes, and the list that a new load empties. The records themselves belong to the undo
// pages of the window.
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

class CellTable;

class UndoHistory {
 public:
  virtual ~UndoHistory() = default;
  // Ends the record that a sequence of edits was collecting, so the next edit starts a new
  // step. Called at the start of every pipeline run.
  virtual void ClosePendingRecord() { pendingOpen_ = false; }
  // Forgets every step (the loaded data they refer to are gone).
  virtual void Clear() {
    steps_ = 0;
    position_ = 0;
    pendingOpen_ = false;
  }
  // A handler is about to change the control of that name (as the control registry names
  // it) from oldValue; undo sets it back.
  virtual void RecordControl(std::string_view /*name*/, const std::string& /*oldValue*/) {}
  // A command changed a table cell that held oldText; undo puts it back.
  virtual void RecordCell(const CellTable& /*table*/, int /*col*/, int /*row*/,
                          const std::string& /*oldText*/) {}
  virtual void Undo() {}
  virtual void Redo() {}

  int Steps() const { return steps_; }
  int Position() const { return position_; }
  bool CanUndo() const { return steps_ > 0 && position_ > 0; }
  bool CanRedo() const { return position_ < steps_; }
  bool PendingOpen() const { return pendingOpen_; }

 protected:
  int steps_ = 0;
  int position_ = 0;
  bool pendingOpen_ = false;
};

}  // namespace delvorin
