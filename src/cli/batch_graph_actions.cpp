/*
 * Gives the graph pop-up commands a command-line form. ReadSlot takes the slot before the first
 * colon and refuses slots without data. ReadRect then reads four comma-separated numbers after it.
 * GraphOfSlot builds the graph the edit acts on, and HidePoints, LabelPoints or ExcludeLineToggle
 * change the analysis. A malformed argument returns false with a message before anything is
 * changed. WriteGraphMarks reports the resulting marks as CountMarks counts them.
 */
#include "cli/batch_graph_actions.h"

#include <array>
#include <charconv>
#include <optional>

#include "cli/json_writer.h"
#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/graph_edits.h"

namespace delvorin {

namespace {

// Only spaces are trimmed, so " 2.5 " reads but a tab around a number makes it fail.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<double> ReadNumber(std::string_view text) {
  text = Trimmed(text);
  double value = 0.0;
  // The whole trimmed text must be consumed, so "1.5x" and an empty field both fail; from_chars
  // also takes no leading '+'.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> ReadWhole(std::string_view text, int low, int high) {
  int value = 0;
  if (!controls::ParseIndex(Trimmed(text), low, high, value)) return std::nullopt;
  return value;
}

// "SLOT:rest": the slot of a graph with data, and the text after the colon.
bool ReadSlot(const Analysis& a, const std::string& argument, int& slot, std::string_view& rest,
              std::string& error) {
  // Only the first colon splits; with no colon the slot cannot be read and the usage error is
  // given.
  const size_t colon = argument.find(':');
  const std::optional<int> n =
      colon == std::string::npos
          ? std::nullopt
          : ReadWhole(std::string_view(argument).substr(0, colon), StageRaw, StageResult);
  if (!n) {
    error = "expected SLOT:... with a slot from 0 to 12";
    return false;
  }
  slot = *n;
  // A slot in range that holds no buffer is refused, so no edit ever reaches an unallocated slot.
  if (!a.Store.Slot(slot).Allocated()) {
    error = "slot " + std::to_string(slot) + " holds no data";
    return false;
  }
  // Any further colons stay in rest and make the later number reads fail.
  rest = std::string_view(argument).substr(colon + 1);
  return true;
}

bool ReadRect(const Analysis& a, const std::string& argument, int& slot, DataRect& rect,
              std::string& error) {
  std::string_view rest;
  if (!ReadSlot(a, argument, slot, rest, error)) return false;
  std::array<double, 4> v{};
  for (size_t i = 0; i < v.size(); ++i) {
    // The first three values must end at a comma and the last takes the rest of the text.
    // "3:1,2,3" fails at the third value, which has no comma after it, and "3:1,2,3,4,5" fails
    // because the last field "4,5" is not a number.
    const size_t comma = i + 1 < v.size() ? rest.find(',') : rest.size();
    const std::optional<double> value =
        comma == std::string_view::npos ? std::nullopt : ReadNumber(rest.substr(0, comma));
    if (!value) {
      error = "expected SLOT:X1,Y1,X2,Y2 in data units";
      return false;
    }
    v[i] = *value;
    rest = comma < rest.size() ? rest.substr(comma + 1) : std::string_view();
  }
  rect = {v[0], v[1], v[2], v[3]};
  return true;
}

// The graph of a slot as a page shows it with all curves.
EditedGraph GraphOfSlot(Analysis& a, int slot) {
  EditedGraph graph;
  graph.Slot = slot;
  graph.Data = PlotData::FromSlot(a.Store.Slot(slot));
  // StageBound and StageAffinity are edited as affinity plots; every other slot as a sensorgram.
  graph.Mode =
      slot == StageBound || slot == StageAffinity ? PlotMode::Affinity : PlotMode::Sensorgram;
  return graph;
}

bool HideOrUnhide(Analysis& a, const std::string& argument, bool hide, std::string& error) {
  int slot = 0;
  DataRect rect;
  if (!ReadRect(a, argument, slot, rect, error)) return false;
  HidePoints(a, GraphOfSlot(a, slot), rect, hide);
  return true;
}

bool LabelOrUnlabel(Analysis& a, const std::string& argument, bool label, std::string& error) {
  int slot = 0;
  DataRect rect;
  if (!ReadRect(a, argument, slot, rect, error)) return false;
  const EditedGraph graph = GraphOfSlot(a, slot);
  // Whatever slot is edited, labels use that slot's own point flags and the Data page's label
  // filters.
  LabelPoints(a, graph, a.Store.OwnPointFlags(slot), rect, label,
              PageLabelFilters(a, PageId::Data));
  return true;
}

}  // namespace

bool RunHidePoints(Analysis& a, const std::string& argument, std::string& error) {
  return HideOrUnhide(a, argument, true, error);
}

bool RunUnhidePoints(Analysis& a, const std::string& argument, std::string& error) {
  return HideOrUnhide(a, argument, false, error);
}

bool RunLabelPoints(Analysis& a, const std::string& argument, std::string& error) {
  return LabelOrUnlabel(a, argument, true, error);
}

bool RunUnlabelPoints(Analysis& a, const std::string& argument, std::string& error) {
  return LabelOrUnlabel(a, argument, false, error);
}

bool RunExcludeLine(Analysis& a, const std::string& argument, std::string& error) {
  int slot = 0;
  std::string_view rest;
  if (!ReadSlot(a, argument, slot, rest, error)) return false;
  const StageBuffer& buffer = a.Store.Slot(slot);
  // The index selects an entry of RawCurve, so it is bounded by the slot's CurveCount; with 4
  // curves, 0 to 3 are accepted.
  const std::optional<int> curve = ReadWhole(rest, 0, buffer.CurveCount - 1);
  if (!curve) {
    error = "expected SLOT:CURVE with a curve of the slot (0 to " +
            std::to_string(buffer.CurveCount - 1) + ")";
    return false;
  }
  // The same command excludes a curve that is included and includes one that is excluded.
  ExcludeLineToggle(a, buffer.RawCurve[static_cast<size_t>(*curve)]);
  return true;
}

void WriteGraphMarks(const Analysis& a, JsonWriter& json) {
  const MarkCounts counts = CountMarks(a.Store);
  json.BeginObject("graphMarks");
  json.BeginObject("hiddenPointsByLevel");
  // Level 0 is skipped and levels with no hidden points are left out, so the object holds only
  // keys such as "2" with positive counts.
  for (size_t level = 1; level < counts.HiddenByLevel.size(); ++level)
    if (counts.HiddenByLevel[level] > 0)
      json.Integer(std::to_string(level), counts.HiddenByLevel[level]);
  json.EndObject();
  json.Integer("labelledPoints", counts.LabelledPoints);
  json.Integer("labelledRecords", counts.LabelledRecords);
  json.BeginArray("hiddenCurves");
  // The empty key writes each curve as an element of the array.
  for (int c : counts.HiddenCurves) json.Integer({}, c);
  json.EndArray();
  json.BeginArray("excludedCurves");
  for (int c : counts.ExcludedCurves) json.Integer({}, c);
  json.EndArray();
  json.EndObject();
}

}  // namespace delvorin
