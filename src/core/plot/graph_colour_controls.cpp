/*
 * Registers the ColourByCombo table control and resolves its cell names to graph property records.
 * ForRecordsNamed is the one walk over the records, templated so the setter's non-const and the
 * getter's const analysis share it; GraphRecordsNamed collects what it visits as pointers. Setting
 * checks the name before the value and applies ChooseColourBy to each record; getting reads the
 * caption of the first record the name stands for.
 */
#include "core/plot/graph_colour_controls.h"

#include <array>
#include <string>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/plot/colour_scale.h"

namespace delvorin {

namespace {

// Indexed by graph type number, so the names must stay in GraphType order.
constexpr std::array<std::string_view, kGraphTypeCount> kRecordTypeNames = {
    "bound", "bound-res", "bound-norm", "curve", "curve-res", "curve-norm", "trend"};

// The Result type a name "result-TYPE" gives, -1 for none.
int ResultTypeNamed(std::string_view name) {
  constexpr std::string_view prefix = "result-";
  if (name.substr(0, prefix.size()) != prefix) return -1;
  const std::string_view type = name.substr(prefix.size());
  int n = 0;
  // A number is tried before the names, so "result-3" and "result-curve" name the same type.
  if (controls::ParseIndex(type, 0, kGraphTypeCount - 1, n)) return n;
  for (size_t t = 0; t < kRecordTypeNames.size(); ++t)
    if (kRecordTypeNames[t] == type) return static_cast<int>(t);
  return -1;
}

// Calls f with every record the name stands for (see GraphRecordsNamed), for a const
// analysis too.
template <typename A, typename F>
void ForRecordsNamed(A& a, std::string_view name, F f) {
  auto& props = a.GraphProps;
  auto& stored = a.Page.Result.StoredResultProps;
  int n = 0;
  if (name == "all") {
    for (auto& r : props.StageProps) f(r);
    for (auto& r : props.ResultTypeProps) f(r);
    for (auto& r : stored) f(r);
  } else if (controls::ParseIndex(name, 0, kSlotCount - 1, n)) {
    f(props.StageProps[static_cast<size_t>(n)]);
  } else if ((n = ResultTypeNamed(name)) >= 0) {
    f(props.ResultTypeProps[static_cast<size_t>(n)]);
    // Result graphs that keep records of their own (stored by the window, or read from a
    // method file) draw with those.
    for (auto& r : stored)
      if (r.Type == n) f(r);
  }
}

}  // namespace

std::vector<TGraphPropData*> GraphRecordsNamed(Analysis& a, std::string_view name) {
  std::vector<TGraphPropData*> records;
  ForRecordsNamed(a, name, [&](TGraphPropData& r) { records.push_back(&r); });
  return records;
}

void RegisterGraphColourControls(ControlRegistry& registry) {
  ControlEntry e;
  e.kind = ControlKind::Table;
  // Returns an error text, or empty on success; no record changes unless both the name and the
  // value are accepted.
  e.set = [](Analysis& a, std::string_view cell, std::string_view value) -> std::string {
    const std::vector<TGraphPropData*> records = GraphRecordsNamed(a, cell);
    if (records.empty())
      return "\"" + std::string(cell) +
             "\" names no graph: give a stage slot 0 to 13, result-TYPE or all";
    CurveColourBy by = CurveColourBy::None;
    if (!ParseColourBy(value, by))
      return "\"" + std::string(value) + "\" is none, concentration, analyte or flow-cell";
    for (TGraphPropData* r : records) ChooseColourBy(*r, static_cast<int>(by));
    return {};
  };
  e.get = [](const Analysis& a, std::string_view cell) -> std::string {
    const TGraphPropData* first = nullptr;
    ForRecordsNamed(a, cell, [&](const TGraphPropData& r) {
      // Only the first record visited counts: for "all" that is stage slot 0's, for result-TYPE
      // the type's own record before any stored one; an unknown name reads as empty.
      if (!first) first = &r;
    });
    return first ? std::string(ColourByCaption(ColourByOf(first->ColourBy))) : std::string();
  };
  registry.Add("ColourByCombo", std::move(e));
}

}  // namespace delvorin
