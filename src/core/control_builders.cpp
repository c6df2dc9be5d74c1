/*
 * Builds the ControlEntry records the registry keeps for each kind of page control, each from a
 * plain function pointer that finds the control inside an Analysis. Every builder fills set and
 * get, and most fill state, with lambdas that capture the accessor, the name used in error texts
 * and the handler by value, so the entry outlives the call. set parses the text, refuses a bad
 * value with an error text before touching the model, writes the field and then runs the handler;
 * an empty string means it was set. get and state only read, through the same accessor.
 */
#include "core/control_builders.h"

#include "core/analysis.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

// Serves every control type that has both Enabled and Visible; the const_cast is needed because
// ControlAccess takes a non-const Analysis, and the lambda only reads through it.
template <typename Control>
std::function<ControlState(const Analysis&)> StateOf(ControlAccess<Control> access) {
  return [access](const Analysis& a) {
    const Control& c = access(const_cast<Analysis&>(a));
    return ControlState{c.Enabled, c.Visible};
  };
}

}  // namespace

ControlEntry EditBoxControl(ControlAccess<EditBox> box, Handler changed) {
  ControlEntry e;
  e.state = StateOf(box);
  e.kind = ControlKind::EditBox;
  // The cell argument is ignored and any text is accepted, so an edit box's set always returns "".
  e.set = [box, changed](Analysis& a, std::string_view, std::string_view value) {
    box(a).Text = std::string(value);
    // The handler runs after the text is stored, so it sees the new value; a null handler is
    // skipped.
    if (changed) changed(a);
    return std::string();
  };
  e.get = [box](const Analysis& a, std::string_view) { return box(const_cast<Analysis&>(a)).Text; };
  return e;
}

ControlEntry CheckBoxControl(const std::string& name, ControlAccess<CheckBox> box, Handler click) {
  ControlEntry e;
  e.state = StateOf(box);
  e.kind = ControlKind::CheckBox;
  e.set = [name, box, click](Analysis& a, std::string_view, std::string_view value) {
    bool on = false;
    // Any text ParseSwitch refuses leaves Checked as it was, and the click handler does not run.
    if (!controls::ParseSwitch(value, on)) return name + " takes 1 or 0";
    box(a).Checked = on;
    if (click) click(a);
    return std::string();
  };
  e.get = [box](const Analysis& a, std::string_view) {
    return std::string(box(const_cast<Analysis&>(a)).Checked ? "1" : "0");
  };
  return e;
}

ControlEntry RadioButtonControl(const std::string& name,
                                std::vector<ControlAccess<RadioButton>> group, size_t index,
                                Handler click) {
  ControlEntry e;
  e.kind = ControlKind::RadioButton;
  e.set = [name, group, index, click](Analysis& a, std::string_view, std::string_view value) {
    bool on = false;
    // "0" parses but is refused as well: a button goes off only when another button of its group
    // is chosen.
    if (!controls::ParseSwitch(value, on) || !on)
      return name + " is a radio button: choose it with 1 (or choose another button)";
    // Checks the chosen button and clears every other one, so at most one stays on: with a group
    // of three and index 1, only the second ends checked.
    for (size_t i = 0; i < group.size(); ++i) group[i](a).Checked = i == index;
    if (click) click(a);
    return std::string();
  };
  // group[index] is read without a check, so index must lie below group.size() when registering.
  const ControlAccess<RadioButton> self = group[index];
  e.state = StateOf(self);
  e.get = [self](const Analysis& a, std::string_view) {
    return std::string(self(const_cast<Analysis&>(a)).Checked ? "1" : "0");
  };
  return e;
}

ControlEntry RadioGroupControl(const std::string& name, ControlAccess<RadioGroup> group, int count,
                               Handler click) {
  ControlEntry e;
  e.state = StateOf(group);
  e.kind = ControlKind::RadioGroup;
  e.set = [name, group, count, click](Analysis& a, std::string_view, std::string_view value) {
    int index = 0;
    // With count 3 the texts "0", "1" and "2" are taken; "3" or "-1" gives "... from 0 to 2".
    if (!controls::ParseIndex(value, 0, count - 1, index))
      return name + " takes an item index from 0 to " + std::to_string(count - 1);
    group(a).ItemIndex = index;
    if (click) click(a);
    return std::string();
  };
  e.get = [group](const Analysis& a, std::string_view) {
    return std::to_string(group(const_cast<Analysis&>(a)).ItemIndex);
  };
  return e;
}

ControlEntry UpDownControl(const std::string& name, ControlAccess<UpDown> counter,
                           std::function<void(Analysis&, int oldPosition)> click) {
  ControlEntry e;
  // UpDown has no Visible field, so the counter is always reported visible.
  e.state = [counter](const Analysis& a) {
    return ControlState{counter(const_cast<Analysis&>(a)).Enabled, true};
  };
  // The limits are read when asked, as the page model holds them then.
  e.range = [counter](const Analysis& a) {
    const UpDown& c = counter(const_cast<Analysis&>(a));
    return std::make_pair(c.Min, c.Max);
  };
  e.kind = ControlKind::UpDown;
  e.set = [name, counter, click](Analysis& a, std::string_view, std::string_view value) {
    UpDown& c = counter(a);
    int position = 0;
    // The bounds are the counter's own Min and Max at the time of this call.
    if (!controls::ParseIndex(value, c.Min, c.Max, position))
      return name + " takes a whole number from " + std::to_string(c.Min) + " to " +
             std::to_string(c.Max);
    // The old position goes to the handler: moving from 4 to 7 calls click(a, 4) with Position
    // already 7.
    const int old = c.Position;
    c.Position = position;
    if (click) click(a, old);
    return std::string();
  };
  e.get = [counter](const Analysis& a, std::string_view) {
    return std::to_string(counter(const_cast<Analysis&>(a)).Position);
  };
  return e;
}

ControlEntry TableCellControl(ControlAccess<CellTable> table, std::string outside,
                              std::string unwritable) {
  ControlEntry e;
  e.kind = ControlKind::Table;
  e.set = [table, outside, unwritable](Analysis& a, std::string_view name,
                                       std::string_view value) -> std::string {
    // For a table the cell argument carries the cell name, "B3" from "SchemeGrid[B3]".
    const auto cell = ParseCellName(name);
    if (!cell) return "\"" + std::string(name) + "\" is no cell name (such as B3)";
    CellTable& t = table(a);
    // Checked in order: name syntax, inside the table, writable; only then does UserWrite write
    // the cell.
    if (!t.Contains(cell->col, cell->row)) return "cell " + std::string(name) + " " + outside;
    if (!t.CanWrite(cell->col, cell->row)) return "cell " + std::string(name) + " " + unwritable;
    t.UserWrite(cell->col, cell->row, std::string(value));
    return {};
  };
  e.get = [table](const Analysis& a, std::string_view name) -> std::string {
    const auto cell = ParseCellName(name);
    // A text that is no cell name reads as "" rather than as an error.
    return cell ? table(const_cast<Analysis&>(a)).Text(cell->col, cell->row) : std::string();
  };
  return e;
}

ControlEntry ListBoxControl(const std::string& name, ControlAccess<ListBox> list, Handler click) {
  ControlEntry e;
  // ListBox has no Visible field, so the list is always reported visible.
  e.state = [list](const Analysis& a) {
    return ControlState{list(const_cast<Analysis&>(a)).Enabled, true};
  };
  e.kind = ControlKind::ListBox;
  e.set = [name, list, click](Analysis& a, std::string_view, std::string_view value) {
    ListBox& l = list(a);
    int index = 0;
    // A list with no items takes no index at all.
    if (l.Items.empty() ||
        !controls::ParseIndex(value, 0, static_cast<int>(l.Items.size()) - 1, index))
      return name + " takes an item index from 0 to " + std::to_string(l.Items.size() - 1);
    l.ItemIndex = index;
    if (click) click(a);
    return std::string();
  };
  e.get = [list](const Analysis& a, std::string_view) {
    // ItemIndex is reported as stored, with no check against Items.
    return std::to_string(list(const_cast<Analysis&>(a)).ItemIndex);
  };
  return e;
}

}  // namespace delvorin
