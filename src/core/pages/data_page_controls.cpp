// The Data page's controls by name, and the two injection tables (the Compound page's
// table shares the Data page's layout).
#include "core/analysis.h"
#include "core/control_builders.h"
#include "core/control_registry.h"
#include "core/scheme.h"
#include "core/selectors.h"

namespace delvorin {

namespace {

// A cell of an injection table: the cells without a loaded injection are blocked.
ControlEntry InjectionTableEntry(ControlAccess<CellTable> table) {
  // Out-of-range cells and blocked cells each get their own message.
  return TableCellControl(table, "lies outside the table (no injection there)",
                          "is blocked (no loaded injection there)");
}

}  // namespace

void RegisterDataPageControls(ControlRegistry& registry) {
  // Builds an edit-box entry that stores any text as it is and then runs the box's handler; it
  // never reports an error.
  auto box = [&](const char* name, EditBox DataPage::*member, void (*handler)(Analysis&)) {
    ControlEntry e;
    e.kind = ControlKind::EditBox;
    e.set = [member, handler](Analysis& a, std::string_view, std::string_view value) {
      (a.Page.Data.*member).Text = std::string(value);
      handler(a);
      return std::string();
    };
    e.get = [member](const Analysis& a, std::string_view) { return (a.Page.Data.*member).Text; };
    registry.Add(name, std::move(e));
  };
  box("StockConcBox", &DataPage::StockConcBox, StockConcBoxChange);
  box("DilutionBox", &DataPage::DilutionBox, DilutionBoxChange);

  ControlEntry rows;
  rows.kind = ControlKind::UpDown;
  rows.set = [](Analysis& a, std::string_view, std::string_view value) -> std::string {
    UpDown& counter = a.Page.Data.RowUpDown;
    int position = 0;
    // The value must lie within the counter's own Min and Max, which are 1..20 as the Data page
    // builds it.
    if (!controls::ParseIndex(value, counter.Min, counter.Max, position))
      return "RowUpDown takes a whole number from " + std::to_string(counter.Min) + " to " +
             std::to_string(counter.Max);
    counter.Position = position;
    // The tables follow the counter at once, so that cells named after it are the new ones.
    LayoutScheme(a);
    return {};
  };
  rows.get = [](const Analysis& a, std::string_view) {
    return std::to_string(a.Page.Data.RowUpDown.Position);
  };
  // The range is read from the counter each time rather than fixed here.
  rows.range = [](const Analysis& a) {
    return std::make_pair(a.Page.Data.RowUpDown.Min, a.Page.Data.RowUpDown.Max);
  };
  // One entry is registered under two names, so both read and set the same counter.
  registry.Add("RowUpDown", rows);
  registry.Add("RowCountBox", rows);

  registry.Add("SchemeGrid", InjectionTableEntry(
                                 [](Analysis& a) -> CellTable& { return a.Page.Data.SchemeGrid; }));
  registry.Add("AnalyteSchemeGrid", InjectionTableEntry([](Analysis& a) -> CellTable& {
                 return a.Page.Compound.AnalyteSchemeGrid;
               }));
}

void RegisterSelectorControls(ControlRegistry& registry) {
  auto selector = [&](const char* name, ListBox Analysis::*member) {
    ControlEntry e;
    e.kind = ControlKind::ListBox;
    e.set = [member, name](Analysis& a, std::string_view, std::string_view value) -> std::string {
      ListBox& list = a.*member;
      int index = 0;
      // The index must lie within the list's current items.
      if (!controls::ParseIndex(value, 0, static_cast<int>(list.Items.size()) - 1, index))
        return std::string(name) + " takes an item index from 0 to " +
               std::to_string(list.Items.size() - 1);
      list.ItemIndex = index;
      // Marked at once: the run that follows the settings shows the choice.
      if (!a.Store.Info().Empty()) MarkSelectedCurves(a);
      return std::string();
    };
    e.get = [member](const Analysis& a, std::string_view) {
      return std::to_string((a.*member).ItemIndex);
    };
    registry.Add(name, std::move(e));
  };
  selector("FcListBox", &Analysis::FcListBox);
  selector("AnalyteListBox", &Analysis::AnalyteListBox);

  // The tool bar's two toggles.
  auto toggle = [&](const char* name, bool ToolState::*checked, void (Analysis::*execute)(bool)) {
    ControlEntry e;
    e.kind = ControlKind::CheckBox;
    e.set = [name, execute](Analysis& a, std::string_view, std::string_view value) {
      bool on = false;
      if (!controls::ParseSwitch(value, on)) return std::string(name) + " takes 1 or 0";
      (a.*execute)(on);
      return std::string();
    };
    e.get = [checked](const Analysis& a, std::string_view) {
      return std::string((a.Tools.*checked) ? "1" : "0");
    };
    registry.Add(name, std::move(e));
  };
  toggle("DespikeAction", &ToolState::DespikeChecked, &Analysis::DespikeActionExecute);
  toggle("AllPointAction", &ToolState::AllPointChecked, &Analysis::AllPointActionExecute);
}

}  // namespace delvorin
