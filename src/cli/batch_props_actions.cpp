/*
 * Carries out the command-line actions that change graph properties. RunPropsAction finds the
 * property record of a stage slot or a result graph type, turns the argument into the line form
 * that ReadGraphPropsText reads, and applies it to a copy that then replaces the record.
 * RunColourByAction sets the curve colouring of the records that GraphRecordsNamed finds for a
 * name.
 */
#include "cli/batch_props_actions.h"

#include <array>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/plot/colour_scale.h"
#include "core/plot/graph_colour_controls.h"
#include "core/plot/graph_properties_text.h"

namespace delvorin {

namespace {

// Names for result-TYPE, in the order of the type indexes, so "curve" is type 3.
constexpr std::array<std::string_view, kGraphTypeCount> kTypeNames = {
    "bound", "bound-res", "bound-norm", "curve", "curve-res", "curve-norm", "trend"};

TGraphPropData* RecordOf(Analysis& a, std::string_view slot) {
  int n = 0;
  // A plain number picks a stage slot. Otherwise "result-" followed by a number or one of the
  // names picks a result type, e.g. "result-curve-res" gives 4.
  if (controls::ParseIndex(slot, 0, kSlotCount - 1, n))
    return &a.GraphProps.StageProps[static_cast<size_t>(n)];
  constexpr std::string_view prefix = "result-";
  if (slot.substr(0, prefix.size()) != prefix) return nullptr;
  const std::string_view type = slot.substr(prefix.size());
  if (!controls::ParseIndex(type, 0, kGraphTypeCount - 1, n)) {
    n = -1;
    for (size_t t = 0; t < kTypeNames.size(); ++t)
      if (kTypeNames[t] == type) n = static_cast<int>(t);
    if (n < 0) return nullptr;
  }
  return &a.GraphProps.ResultTypeProps[static_cast<size_t>(n)];
}

// \t, \n and \\ as the characters they name.
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash before any other character, or at the very end, stays as written.
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 't' || next == 'n' || next == '\\') {
        out += next == 't' ? '\t' : next == 'n' ? '\n' : '\\';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Where a new pair starts: a comma followed by a two-letter key and ":".
bool PairStartsAt(std::string_view text, size_t i) {
  // A comma inside a value, as in "xt:a,b", stays part of that value unless two lowercase letters
  // and a colon follow it.
  return i + 3 < text.size() && text[i] == ',' && text[i + 1] >= 'a' && text[i + 1] <= 'z' &&
         text[i + 2] >= 'a' && text[i + 2] <= 'z' && text[i + 3] == ':';
}

// The comma form as the text form: one pair a line; the values read up to a tab get one.
bool CommaFormAsText(std::string_view text, std::string& out, std::string& error) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && !PairStartsAt(text, end)) ++end;
    // A pair runs up to the next pair's comma or the end of the text; start then steps over that
    // comma.
    const std::string_view pair = text.substr(start, end - start);
    const std::string_view key = pair.substr(0, 2);
    if (pair.size() < 3 || pair[2] != ':' || !IsGraphPropsKey(key)) {
      error = "\"" + std::string(pair) + "\" is not a key:value pair of a graph property";
      // ic needs several lines, which the comma form cannot carry.
      if (key == "ic") error = "inset lines need the tab form: ic:2\\nfirst\\nsecond";
      return false;
    }
    out += pair;
    if (key == "xt" || key == "yt" || key == "fn") out += '\t';
    out += '\n';
    start = end + 1;
  }
  return true;
}

}  // namespace

bool RunPropsAction(Analysis& a, const std::string& argument, std::string& error) {
  // The first colon splits slot from text, so any colons in the text stay part of it.
  const size_t colon = argument.find(':');
  TGraphPropData* record = colon == std::string::npos
                               ? nullptr
                               : RecordOf(a, std::string_view(argument).substr(0, colon));
  if (!record) {
    error =
        "give SLOT:TEXT, SLOT a stage slot 0 to 13 or result-TYPE (0 to 6, or bound, "
        "bound-res, bound-norm, curve, curve-res, curve-norm, trend)";
    return false;
  }
  const std::string text = Unescape(std::string_view(argument).substr(colon + 1));
  std::string form;
  // Text that already has a tab or a line break is taken as the text form as it stands.
  if (text.find_first_of("\t\n") != std::string::npos) {
    form = text + "\n";
  } else if (!CommaFormAsText(text, form, error)) {
    return false;
  }
  form += "en:\n";
  // The text is read into a copy of the record, starting at position 0; the record is replaced
  // only after its type and flow cell fields are put back.
  TGraphPropData changed = *record;
  size_t position = 0;
  ReadGraphPropsText(form, position, changed);
  // A stage's graph draws its slot's data in the way its type says: the type stays.
  changed.Type = record->Type;
  changed.CompFcNum = record->CompFcNum;
  // A colour choice brings its legend along, as in the window, unless the text sets the
  // label mode itself.
  if (changed.ColourBy != record->ColourBy && text.find("lt:") == std::string::npos)
    ChooseColourBy(changed, changed.ColourBy);
  *record = std::move(changed);
  return true;
}

bool RunColourByAction(Analysis& a, const std::string& argument, std::string& error) {
  // The last colon splits the argument, so the part before it may contain colons of its own.
  const size_t colon = argument.rfind(':');
  CurveColourBy by = CurveColourBy::None;
  if (colon == std::string::npos ||
      !ParseColourBy(std::string_view(argument).substr(colon + 1), by)) {
    error = "give SLOT:WHICH, WHICH none, concentration, analyte or flow-cell";
    return false;
  }
  const std::vector<TGraphPropData*> records =
      GraphRecordsNamed(a, std::string_view(argument).substr(0, colon));
  if (records.empty()) {
    error = "SLOT is a stage slot 0 to 13, result-TYPE or all";
    return false;
  }
  // Each record found gets the same colouring choice.
  for (TGraphPropData* r : records) ChooseColourBy(*r, static_cast<int>(by));
  return true;
}

}  // namespace delvorin
