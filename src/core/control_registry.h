// The controls of the pages by name, so that a script (the batch command, a settings file)
// can set any of them as the user would: the value goes into the page model and the
// control's own handler runs. Names are those of the window's controls ("ZeroCheck",
// "StockConcBox"); a table cell is named with its cell, "SchemeGrid[B3]".
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace delvorin {

class Analysis;

enum class ControlKind { EditBox, CheckBox, RadioButton, RadioGroup, UpDown, ListBox, Table };

// The text of a kind, as the help and the error messages name it.
const char* ControlKindName(ControlKind kind);

// Whether the user can reach a control now.
struct ControlState {
  bool enabled = true;
  bool visible = true;
};

struct ControlEntry {
  ControlKind kind = ControlKind::EditBox;
  // Sets the control (cell is empty except for tables) and runs its handler. Returns an
  // error text for a value the control cannot take, or "" when it was set.
  std::function<std::string(Analysis&, std::string_view cell, std::string_view value)> set;
  // The control's value as text (for a table, the cell's text).
  std::function<std::string(const Analysis&, std::string_view cell)> get;
  // Enabled and visible as the page model has them (always both when not given).
  std::function<ControlState(const Analysis&)> state;
  // An up-down counter's limits.
  std::function<std::pair<int, int>(const Analysis&)> range;
  // A change by the user is an undo step of the main window (false for the controls of the
  // modal dialogs).
  bool recordsUndo = true;
};

// The value and state of a control by name ("" and enabled for an unknown name).
std::string ControlValue(const Analysis& a, std::string_view name);
ControlState ControlStateOf(const Analysis& a, std::string_view name);

class ControlRegistry {
 public:
  void Add(std::string name, ControlEntry entry);
  const ControlEntry* Find(std::string_view name) const;
  const std::map<std::string, ControlEntry, std::less<>>& Entries() const { return entries_; }

 private:
  std::map<std::string, ControlEntry, std::less<>> entries_;
};

// Every control of the program.
const ControlRegistry& Controls();

// Sets "Name" or "Name[cell]" to value. Returns an error text, or "" when it was set.
std::string SetControl(Analysis& a, std::string_view name, std::string_view value);

// Helpers for the page files that register their controls.
namespace controls {
// "1"/"0" (also "true"/"false", "on"/"off") for a check box or radio button.
bool ParseSwitch(std::string_view value, bool& on);
// A whole number within [min, max].
bool ParseIndex(std::string_view value, int min, int max, int& index);
}  // namespace controls

// Registration of each page's controls (one function per page file).
void RegisterDataPageControls(ControlRegistry& registry);
void RegisterSelectorControls(ControlRegistry& registry);
void RegisterKineticsPageControls(ControlRegistry& registry);
void RegisterStageControls(ControlRegistry& registry);
void RegisterCompoundPageControls(ControlRegistry& registry);
void RegisterAffinityControls(ControlRegistry& registry);
void RegisterKineticsOptionsControls(ControlRegistry& registry);
void RegisterKineticsFixControls(ControlRegistry& registry);
void RegisterResultPageControls(ControlRegistry& registry);
void RegisterDialogControls(ControlRegistry& registry);
void RegisterPrintControls(ControlRegistry& registry);

}  // namespace delvorin
