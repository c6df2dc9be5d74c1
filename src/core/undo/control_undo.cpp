#include "core/undo/control_undo.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/undo/undo_item.h"
#include "core/undo/undo_recording.h"

namespace delvorin {

// The affinity marks and capacities of the loaded curves.
struct AffinityValues {
  std::vector<double> LocalRmax1;
  std::vector<double> LocalRmax2;
  std::vector<int> AffinityFlags;

  static AffinityValues Of(const Analysis& a) {
    const CurveInfo& info = a.Store.Info();
    return {info.LocalRmax1, info.LocalRmax2, info.AffinityFlags};
  }
  // Whether the loaded curves hold these values now (compared where they are, uncopied).
  bool Matches(const Analysis& a) const {
    const CurveInfo& info = a.Store.Info();
    return info.LocalRmax1 == LocalRmax1 && info.LocalRmax2 == LocalRmax2 &&
           info.AffinityFlags == AffinityFlags;
  }
  void PutInto(Analysis& a) const {
    CurveInfo& info = a.Store.Info();
    // Only onto the same curves.
    if (info.AffinityFlags.size() != AffinityFlags.size()) return;
    info.LocalRmax1 = LocalRmax1;
    info.LocalRmax2 = LocalRmax2;
    info.AffinityFlags = AffinityFlags;
  }
};

namespace {

struct SwitchChange {
  std::string control;
  std::string before;
  std::string after;
};

// The switches each step turned, kept beside the history (its records stay the plain
// records of the undo family). A step is known by its address together with what it
// changed, so that a later step made at the same address never takes another's switches.
struct StepSwitches {
  const Analysis* analysis = nullptr;
  std::string control;
  std::string oldText;
  PageId page = PageId::Data;
  std::vector<SwitchChange> changes;
  // The affinity marks and capacities of the loaded curves, when the change cleared them
  // (turning the bound responses off does): before and after.
  std::optional<AffinityValues> values[2];

  bool Of(const Analysis& a, const TUndoItem& step) const {
    return analysis == &a && control == step.control && oldText == step.oldText &&
           page == step.page;
  }
};

std::map<const TUndoItem*, StepSwitches>& SwitchesOfSteps() {
  static std::map<const TUndoItem*, StepSwitches> steps;
  return steps;
}

// The history each analysis had when its steps were last swept, and how many drops it had
// counted then.
struct Sweep {
  uint64_t serial = 0;
  int drops = 0;
  bool operator==(const Sweep&) const = default;
};

std::map<const Analysis*, Sweep>& LastSweeps() {
  static std::map<const Analysis*, Sweep> sweeps;
  return sweeps;
}

// The analysis's steps that left its history (dropped by a change after an undo, or with the
// whole history, or the history of an earlier analysis at the same address) take their
// switches with them. Steps leave only with a drop, so the sweep (over every step) runs only
// after one: recording one step after another stays linear in their number.
void ForgetStepsGone(const Analysis& a) {
  const Sweep now{a.Undo.Serial(), a.Undo.Drops()};
  Sweep& last = LastSweeps()[&a];
  if (last == now) return;
  std::set<const TUndoItem*> live;
  for (int i = 0; i < a.Undo.Steps(); ++i) live.insert(&a.Undo.Item(i));
  std::erase_if(SwitchesOfSteps(), [&](const auto& entry) {
    return entry.second.analysis == &a && !live.contains(entry.first);
  });
  last = now;
}

// The affinity fit's switch of each flow cell: only the shown flow cell's is a control
// ("FitCheck"), but a stage that turns the fit off turns it off for every flow cell.
constexpr std::string_view kFitSwitch = "AffinityFitOn";

std::string FitSwitchName(size_t cell) {
  return std::string(kFitSwitch) + "[" + std::to_string(cell + 1) + "]";
}

std::string SwitchValue(const Analysis& a, const std::string& name) {
  if (!name.starts_with(kFitSwitch)) return ControlValue(a, name);
  const size_t cell = static_cast<size_t>(name[kFitSwitch.size() + 1] - '1');
  return a.Page.Affinity.Cell[cell].AffinityFitOn ? "1" : "0";
}

void SetSwitch(Analysis& a, const std::string& name, const std::string& value) {
  if (!name.starts_with(kFitSwitch)) {
    SetControl(a, name, value);
    return;
  }
  const size_t cell = static_cast<size_t>(name[kFitSwitch.size() + 1] - '1');
  a.Page.Affinity.Cell[cell].AffinityFitOn = value == "1";
}

std::vector<std::string> RadioButtonsOn(const Analysis& a) {
  std::vector<std::string> on;
  for (const auto& [name, entry] : Controls().Entries())
    if (entry.kind == ControlKind::RadioButton && entry.get && entry.get(a, {}) == "1")
      on.push_back(name);
  return on;
}

}  // namespace

ControlUndoCapture::ControlUndoCapture(const Analysis& a, std::string_view name,
                                       std::string_view cell, const ControlEntry& entry)
    : entry_(entry),
      watching_(entry.recordsUndo && entry.kind != ControlKind::ListBox && RecordsUndo(a)),
      active_(watching_ && entry.get),
      control_(cell.empty() ? std::string(name)
                            : std::string(name) + "[" + std::string(cell) + "]"),
      cell_(cell) {
  if (!watching_) return;
  records_ = a.Undo.Records();
  generation_ = a.Undo.Generation();
  affinity_ = AffinityValuesOf(a);
  // The per-flow-cell fit switches first: putting "FitCheck" back afterwards then sets the
  // shown flow cell's through its own handler.
  for (size_t cell = 0; cell < a.Page.Affinity.Cell.size(); ++cell)
    switches_.emplace_back(FitSwitchName(cell), SwitchValue(a, FitSwitchName(cell)));
  for (const auto& [other, e] : Controls().Entries())
    if (e.kind == ControlKind::CheckBox && e.recordsUndo && e.get && other != control_)
      switches_.emplace_back(other, e.get(a, {}));
  if (!active_) return;
  before_ = entry.get(a, cell_);
  if (entry.kind == ControlKind::RadioButton) radiosOn_ = RadioButtonsOn(a);
}

void ControlUndoCapture::Record(Analysis& a) const {
  if (!watching_ || !RecordsUndo(a)) return;
  UndoHistory& h = a.Undo;
  // The history was emptied (the data went): nothing to keep.
  if (h.Generation() != generation_) return;
  // Unless the handler recorded its own step, this change is one.
  if (h.Records() == records_ && active_) RecordGeneric(a);
  if (h.Records() == records_ || h.Position() == 0) return;
  const TUndoItem& step = h.Item(h.Position() - 1);
  ForgetStepsGone(a);
  StepSwitches& kept = SwitchesOfSteps()[&step];
  if (!kept.Of(a, step)) {
    kept = StepSwitches();
    kept.analysis = &a;
    kept.control = step.control;
    kept.oldText = step.oldText;
    kept.page = step.page;
  }
  for (const auto& entry : switches_) {
    // Named copies: a lambda may not capture a structured binding on every compiler.
    const std::string& name = entry.first;
    const std::string& before = entry.second;
    const std::string after = SwitchValue(a, name);
    if (after == before) continue;
    auto known = std::find_if(kept.changes.begin(), kept.changes.end(),
                              [&name](const SwitchChange& c) { return c.control == name; });
    // A step that merged several changes keeps the state from before the first of them.
    if (known == kept.changes.end())
      kept.changes.push_back({name, before, after});
    else
      known->after = after;
  }
  if (!affinity_->Matches(a)) {
    if (!kept.values[0]) kept.values[0] = *affinity_;
    kept.values[1] = AffinityValues::Of(a);
  }
}

std::shared_ptr<const AffinityValues> ControlUndoCapture::AffinityValuesOf(const Analysis& a) {
  return std::make_shared<const AffinityValues>(AffinityValues::Of(a));
}

size_t StepsWithKeptSwitches() {
  return SwitchesOfSteps().size();
}

void PutSwitches(Analysis& a, const TUndoItem& step, bool undo) {
  const auto found = SwitchesOfSteps().find(&step);
  if (found == SwitchesOfSteps().end() || !found->second.Of(a, step)) return;
  const StepSwitches& kept = found->second;
  if (const auto& values = kept.values[undo ? 0 : 1]) values->PutInto(a);
  for (const SwitchChange& change : kept.changes) {
    const std::string& value = undo ? change.before : change.after;
    if (SwitchValue(a, change.control) != value) SetSwitch(a, change.control, value);
  }
}

bool SwitchesToPut(const Analysis& a, const TUndoItem& step, bool undo) {
  const auto found = SwitchesOfSteps().find(&step);
  if (found == SwitchesOfSteps().end() || !found->second.Of(a, step)) return false;
  const StepSwitches& kept = found->second;
  if (kept.values[undo ? 0 : 1]) return true;
  return std::any_of(kept.changes.begin(), kept.changes.end(), [&](const SwitchChange& change) {
    return SwitchValue(a, change.control) != (undo ? change.before : change.after);
  });
}

void ControlUndoCapture::RecordGeneric(Analysis& a) const {
  const std::string after = entry_.get(a, cell_);
  if (after == before_) return;
  const bool typing = entry_.kind == ControlKind::EditBox || entry_.kind == ControlKind::Table;
  std::string undoControl = control_;
  std::string oldText = before_;
  if (entry_.kind == ControlKind::RadioButton) {
    // The button of the group that went off is the one an undo chooses again.
    const std::vector<std::string> now = RadioButtonsOn(a);
    undoControl.clear();
    for (const std::string& name : radiosOn_)
      if (name != control_ && std::find(now.begin(), now.end(), name) == now.end())
        undoControl = name;
    if (undoControl.empty()) return;  // no button was on: nothing to go back to
    oldText = "1";
  }
  a.Undo.RecordControlStep(control_, a.ActivePage, after, oldText, typing, undoControl);
}

}  // namespace delvorin
