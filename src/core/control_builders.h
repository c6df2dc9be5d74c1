// Building blocks for registering page controls by name: each takes an accessor of the
// control in the page models and the handler the window calls after the user changed it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/cell_table.h"
#include "core/control_registry.h"
#include "core/controls.h"

namespace delvorin {

class Analysis;

template <typename Control>
using ControlAccess = Control& (*)(Analysis&);
using Handler = std::function<void(Analysis&)>;

// An edit box: the text as given, then its change handler.
ControlEntry EditBoxControl(ControlAccess<EditBox> box, Handler changed);
// A check box: 1 or 0, then its click handler.
ControlEntry CheckBoxControl(const std::string& name, ControlAccess<CheckBox> box, Handler click);
// One radio button of a group: only 1 (a radio button is chosen, not unchosen); the other
// buttons of the group go off, then the group's click handler.
ControlEntry RadioButtonControl(const std::string& name,
                                std::vector<ControlAccess<RadioButton>> group, size_t index,
                                Handler click);
// A radio group by item index (0 .. count - 1).
ControlEntry RadioGroupControl(const std::string& name, ControlAccess<RadioGroup> group, int count,
                               Handler click);
// An up-down counter within its Min..Max; the handler gets the old position.
ControlEntry UpDownControl(const std::string& name, ControlAccess<UpDown> counter,
                           std::function<void(Analysis&, int oldPosition)> click);
// A cell of a table, named as "B3" (column letter, row number), written as the user's
// typing writes it: a cell the user cannot write is refused. The two texts say why a cell
// outside the table or a cell that cannot be written is refused.
ControlEntry TableCellControl(ControlAccess<CellTable> table,
                              std::string outside = "lies outside the table",
                              std::string unwritable = "cannot be written");
// A list or tab set by item index.
ControlEntry ListBoxControl(const std::string& name, ControlAccess<ListBox> list, Handler click);

}  // namespace delvorin
