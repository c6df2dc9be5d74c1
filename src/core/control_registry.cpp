/*
 * Keeps every page control in one map by name, built once, and lets scripts set, read and query
 * controls through it. Controls() fills the map on its first call from each page's registration
 * function; the dialogs' and graph colours' controls go first into a separate registry and are
 * copied in with recordsUndo cleared. SetControl splits an optional "[cell]" suffix, checks the
 * name and whether the kind needs a cell, sets up undo capture around the entry's set and records
 * the step only when set succeeded. ControlValue and ControlStateOf use the same lookup, answering
 * "" and a default state for an unknown name.
 */
#include "core/control_registry.h"

#include <charconv>

#include "core/analysis.h"
#include "core/plot/graph_colour_controls.h"
#include "core/undo/control_undo.h"
#include "core/undo/undo_recording.h"

namespace delvorin {

const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::EditBox:
      return "edit box";
    case ControlKind::CheckBox:
      return "check box";
    case ControlKind::RadioButton:
      return "radio button";
    case ControlKind::RadioGroup:
      return "radio group";
    case ControlKind::UpDown:
      return "up-down counter";
    case ControlKind::ListBox:
      return "list";
    case ControlKind::Table:
      return "table";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

void ControlRegistry::Add(std::string name, ControlEntry entry) {
  // A later Add under the same name replaces the earlier entry.
  entries_[std::move(name)] = std::move(entry);
}

const ControlEntry* ControlRegistry::Find(std::string_view name) const {
  // The map's std::less<> lets find take a string_view without building a std::string.
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

const ControlRegistry& Controls() {
  // A function-local static: built once, with initialization that C++ makes thread-safe, and every
  // later call returns the same registry.
  static const ControlRegistry registry = [] {
    ControlRegistry r;
    RegisterDataPageControls(r);
    RegisterSelectorControls(r);
    RegisterKineticsPageControls(r);
    RegisterStageControls(r);
    RegisterCompoundPageControls(r);
    RegisterAffinityControls(r);
    RegisterKineticsFixControls(r);
    RegisterResultPageControls(r);
    // The modal dialogs' controls are taken back with their Cancel, not the window's Undo.
    ControlRegistry dialogs;
    RegisterKineticsOptionsControls(dialogs);
    RegisterDialogControls(dialogs);
    RegisterPrintControls(dialogs);
    // The graphs' looks are no step of the window's Undo either.
    RegisterGraphColourControls(dialogs);
    // A dialog control whose name a page already registered replaces the page's entry, since Add
    // assigns.
    for (const auto& [name, entry] : dialogs.Entries()) {
      ControlEntry held = entry;
      held.recordsUndo = false;
      r.Add(name, std::move(held));
    }
    return r;
  }();
  return registry;
}

std::string SetControl(Analysis& a, std::string_view name, std::string_view value) {
  std::string_view cell;
  // "SchemeGrid[B3]": open is 10 and the size 14, so the cell is 2 characters from 11, "B3", and
  // the name "SchemeGrid".
  if (const size_t open = name.find('['); open != std::string_view::npos) {
    if (name.back() != ']') return "malformed control name \"" + std::string(name) + "\"";
    cell = name.substr(open + 1, name.size() - open - 2);
    name = name.substr(0, open);
  }
  const ControlEntry* entry = Controls().Find(name);
  if (!entry) return "unknown control \"" + std::string(name) + "\"";
  // A table needs a cell and no other kind takes one: "SchemeGrid" alone or "ZeroCheck[B3]" is
  // refused, and so is "SchemeGrid[]", whose cell is empty.
  if ((entry->kind == ControlKind::Table) != !cell.empty()) {
    return entry->kind == ControlKind::Table
               ? "the table " + std::string(name) + " needs a cell, as in " + std::string(name) +
                     "[B3]"
               : std::string(name) + " is a " + ControlKindName(entry->kind) + ", not a table";
  }
  // Any control's change is an undo step, unless its handler records one of its own.
  const ControlUndoCapture capture(a, name, cell, *entry);
  // A numeric box changed by the user (or a recorded script) is an undo step of its text.
  if (entry->kind == ControlKind::EditBox && entry->get)
    RecordNumericBoxEdit(a, name, entry->get(a, cell), std::string(value));
  // set runs after the capture and the numeric-box record saw the old value; a refused value
  // records no step.
  std::string error = entry->set(a, cell, value);
  if (error.empty()) capture.Record(a);
  return error;
}

std::string ControlValue(const Analysis& a, std::string_view name) {
  std::string_view cell;
  // Unlike SetControl, a name with '[' but no closing ']' is looked up whole, so it is not found
  // and reads "".
  if (const size_t open = name.find('['); open != std::string_view::npos && name.back() == ']') {
    cell = name.substr(open + 1, name.size() - open - 2);
    name = name.substr(0, open);
  }
  const ControlEntry* entry = Controls().Find(name);
  // An entry without get also reads as "".
  return entry && entry->get ? entry->get(a, cell) : std::string();
}

ControlState ControlStateOf(const Analysis& a, std::string_view name) {
  const ControlEntry* entry = Controls().Find(name);
  // ControlState{} is enabled and visible, so an unknown name reads as reachable.
  return entry && entry->state ? entry->state(a) : ControlState{};
}

namespace controls {

bool ParseSwitch(std::string_view value, bool& on) {
  // Only these exact texts match, case and spaces included: "True" or " 1" is refused.
  if (value == "1" || value == "true" || value == "on") {
    on = true;
    return true;
  }
  if (value == "0" || value == "false" || value == "off") {
    on = false;
    return true;
  }
  return false;
}

bool ParseIndex(std::string_view value, int min, int max, int& index) {
  int v = 0;
  // from_chars takes a leading minus but no plus sign or spaces; the whole text must be used, so
  // "3x" fails, and a number out of int range fails too, leaving index unchanged.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (ec != std::errc() || end != value.data() + value.size() || v < min || v > max) return false;
  index = v;
  return true;
}

}  // namespace controls

}  // namespace delvorin
