// The undo step of a control set by name, for every control whose handler records no step
// of its own: SetControl takes the control's value before its handler runs and, once it has
// run, records the change when the history did not already take one. So every control the
// user changes on a page (the window sets each by name) can be taken back, not only those
// whose handlers were written to record.
//
// Not recorded: the controls of the modal dialogs (they have OK and Cancel, and the kinetics
// options dialog its own history), the lists and tabs that only choose what is shown, and
// anything set while RecordsUndo is false (a load, a replay, a pipeline run).
#pragma once

#include <cstddef>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace delvorin {

class Analysis;
class TUndoItem;
struct AffinityValues;
struct ControlEntry;

// The switches that a step's change turned as it ran (a stage that finds nothing to work on
// unticks its own switch and those that need it): undo puts them back as they were before
// the change, redo as the change left them. Called by the Undo and Redo buttons after the
// step itself was replayed.
void PutSwitches(Analysis& a, const TUndoItem& step, bool undo);
// Whether PutSwitches would change anything now.
bool SwitchesToPut(const Analysis& a, const TUndoItem& step, bool undo);

// How many steps have their switches kept, over every analysis: only the steps still in
// their analysis's history keep them once it records again.
size_t StepsWithKeptSwitches();

class ControlUndoCapture {
 public:
  // name: the control's name; cell: the table cell ("" for other controls).
  ControlUndoCapture(const Analysis& a, std::string_view name, std::string_view cell,
                     const ControlEntry& entry);
  // After the handler ran and took the value. The step (the handler's own or this one)
  // also keeps the other switches that the change turned as it ran.
  void Record(Analysis& a) const;

 private:
  void RecordGeneric(Analysis& a) const;
  static std::shared_ptr<const AffinityValues> AffinityValuesOf(const Analysis& a);

  const ControlEntry& entry_;
  bool watching_ = false;  // the user's change of a window control
  bool active_ = false;    // ... which records a step of its own here
  // The values of the check boxes before the change.
  std::vector<std::pair<std::string, std::string>> switches_;
  // The loaded curves' affinity marks and capacities before the change.
  std::shared_ptr<const AffinityValues> affinity_;
  std::string control_;  // "Name" or "Name[cell]"
  std::string cell_;
  std::string before_;
  // The radio buttons that were on before (a radio button's step is undone by its group's
  // earlier choice).
  std::vector<std::string> radiosOn_;
  int records_ = 0;
  int generation_ = 0;
};

}  // namespace delvorin
