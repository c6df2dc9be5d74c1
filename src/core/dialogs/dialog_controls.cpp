// The controls of the reorder, chop and hide dialogs by name, so that a script can do what
// the dialogs do. The reorder and hide dialogs are filled from the loaded curves when the
// first of their controls is set (as their command fills them when it opens them); the
// chop dialog keeps what it is given until its OK is pressed.
//   ReorderGrid[C1]=2        curve 1's new injection (column C "New Inj", D "New Fc")
//   ChopSelection=B2         the injection table cells to chop ("A2:A4", "A2,B1")
//   ChopCuts=100,250         the cut times in seconds
//   ListByGroup=2            "List by" item (0 analyte .. 4 concentration)
//   HideListBox[3]=0         uncheck item 3 (from 0), or an item by its label:
//                            HideListBox[Analyte 1]=0
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "core/analysis.h"
#include "core/control_builders.h"
#include "core/control_registry.h"
#include "core/dialogs/chop.h"
#include "core/dialogs/dialog_press.h"
#include "core/dialogs/hide_groups.h"
#include "core/dialogs/reorder.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

ControlEntry ReorderGridEntry() {
  static const ControlEntry cell =
      TableCellControl([](Analysis& a) -> CellTable& { return a.Page.Reorder.ReorderGrid; },
                       "lies outside the table (one row per loaded curve, columns A to D)",
                       "cannot be written (only columns C \"New Inj\" and D \"New Fc\" can)");
  ControlEntry e = cell;
  e.set = [](Analysis& a, std::string_view name, std::string_view value) -> std::string {
    if (std::string why = OpenReorderForScript(a); !why.empty()) return "ReorderGrid: " + why;
    return cell.set(a, name, value);
  };
  return e;
}

// "B2", "A2:A4" or several of them separated by commas, as injection table cells.
std::optional<std::vector<CellPos>> ParseCellList(std::string_view text) {
  std::vector<CellPos> cells;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    std::string_view part = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    const size_t colon = part.find(':');
    auto first = ParseCellName(part.substr(0, colon));
    auto last = colon == std::string_view::npos ? first : ParseCellName(part.substr(colon + 1));
    if (!first || !last) return std::nullopt;
    for (int col = std::min(first->col, last->col); col <= std::max(first->col, last->col); ++col)
      for (int row = std::min(first->row, last->row); row <= std::max(first->row, last->row); ++row)
        cells.push_back({col, row});
  }
  if (cells.empty()) return std::nullopt;
  return cells;
}

ControlEntry ChopSelectionEntry() {
  ControlEntry e;
  e.kind = ControlKind::EditBox;
  e.set = [](Analysis& a, std::string_view, std::string_view value) -> std::string {
    const auto cells = ParseCellList(value);
    if (!cells) return "ChopSelection takes injection table cells, such as B2, A2:A4 or A2,B1";
    const CellTable& table = a.Page.Data.SchemeGrid;
    for (const CellPos& cell : *cells)
      if (!table.Contains(cell.col, cell.row) || !table.CanSelect(cell.col, cell.row))
        return "ChopSelection: cell " + CellName(cell) + " has no loaded injection";
    a.Page.Chop.ChopSelection = *cells;
    return {};
  };
  e.get = [](const Analysis& a, std::string_view) {
    std::string text;
    for (const CellPos& cell : a.Page.Chop.ChopSelection)
      text += (text.empty() ? "" : ",") + CellName(cell);
    return text;
  };
  return e;
}

ControlEntry ChopCutsEntry() {
  ControlEntry e;
  e.kind = ControlKind::EditBox;
  e.set = [](Analysis& a, std::string_view, std::string_view value) -> std::string {
    if (!ParseChopCuts(std::string(value), a.Page.Chop.ChopCuts))
      return "ChopCuts takes times in seconds separated by commas, such as 100 or 100,250";
    return {};
  };
  e.get = [](const Analysis& a, std::string_view) { return ChopCutsText(a.Page.Chop.ChopCuts); };
  return e;
}

ControlEntry ListByGroupEntry() {
  ControlEntry e = RadioGroupControl(
      "ListByGroup", [](Analysis& a) -> RadioGroup& { return a.Page.Hide.ListByGroup; },
      kHideGroupingCount, ListByGroupClick);
  const auto set = e.set;
  e.set = [set](Analysis& a, std::string_view cell, std::string_view value) -> std::string {
    if (std::string why = OpenHideForScript(a); !why.empty()) return "ListByGroup: " + why;
    return set(a, cell, value);
  };
  return e;
}

// An item of the check list by its index, or else by its label.
int FindHideItem(const std::vector<HideItem>& list, std::string_view name) {
  int index = -1;
  if (controls::ParseIndex(name, 0, static_cast<int>(list.size()) - 1, index)) return index;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Label == name) return static_cast<int>(i);
  return -1;
}

ControlEntry HideListBoxEntry() {
  ControlEntry e;
  e.kind = ControlKind::Table;
  e.set = [](Analysis& a, std::string_view name, std::string_view value) -> std::string {
    if (std::string why = OpenHideForScript(a); !why.empty()) return "HideListBox: " + why;
    bool on = false;
    if (!controls::ParseSwitch(value, on)) return "HideListBox items take 1 (shown) or 0 (hidden)";
    const int item = FindHideItem(a.Page.Hide.HideListBox, name);
    if (item < 0)
      return "HideListBox has no item \"" + std::string(name) + "\" (items 0 to " +
             std::to_string(static_cast<int>(a.Page.Hide.HideListBox.size()) - 1) +
             " or their labels)";
    HideListBoxClickCheck(a, item, on);
    return {};
  };
  e.get = [](const Analysis& a, std::string_view name) -> std::string {
    const int item = FindHideItem(a.Page.Hide.HideListBox, name);
    if (item < 0) return {};
    return a.Page.Hide.HideListBox[static_cast<size_t>(item)].Checked ? "1" : "0";
  };
  return e;
}

}  // namespace

void RegisterDialogControls(ControlRegistry& registry) {
  registry.Add("ReorderGrid", ReorderGridEntry());
  registry.Add("ChopSelection", ChopSelectionEntry());
  registry.Add("ChopCuts", ChopCutsEntry());
  registry.Add("ListByGroup", ListByGroupEntry());
  registry.Add("HideListBox", HideListBoxEntry());
}

}  // namespace delvorin
