/*
 * Works out what the window should repaint after mouse actions on Result graphs, using each
 * graph's CurveFlags and StageResult's raw-curve indices. Hover moves the CurveHighlighted bit,
 * and a double click on a trend curve maps it to the matching curves on the same cell's sensorgram
 * graphs.
 */
#include "core/result/result_events.h"

#include <algorithm>

#include "core/analysis.h"
#include "core/result/result_sources.h"

namespace delvorin {

namespace {

// Negative or past-the-end indices into Graphs are rejected.
bool ValidGraph(const Analysis& a, int g) {
  return g >= 0 && Idx(g) < a.Page.Result.Graphs.size();
}

}  // namespace

// An invalid index stores -1, so no graph stays selected.
void ResultGraphSelect(Analysis& a, int g) {
  a.Page.Result.SelectedResultGraph = ValidGraph(a, g) ? g : -1;
}

std::string ResultTrendMouseOver(Analysis& a, int g, int curve,
                                 const std::vector<std::string>& names, std::vector<int>& changed) {
  changed.clear();
  if (!ValidGraph(a, g)) return {};
  std::vector<int32_t>& flags = a.Page.Result.Graphs[Idx(g)].CurveFlags;
  // Clears every previous highlight first and records each cleared curve so the window repaints
  // it.
  for (size_t c = 0; c < flags.size(); ++c) {
    if ((flags[c] & CurveHighlighted) == 0) continue;
    flags[c] &= ~CurveHighlighted;
    changed.push_back(static_cast<int>(c));
  }
  if (curve < 0) return {};
  std::string hint = Idx(curve) < names.size() ? names[Idx(curve)] : std::string();
  if (Idx(curve) < flags.size()) {
    flags[Idx(curve)] |= CurveHighlighted;
    // A curve that was highlighted before is cleared and set again, and this keeps it from being
    // listed twice.
    if (std::find(changed.begin(), changed.end(), curve) == changed.end()) changed.push_back(curve);
  }
  return hint;
}

std::vector<GraphCurveChoice> ResultTrendDoubleClick(const Analysis& a, int g, int curve,
                                                     int current) {
  std::vector<GraphCurveChoice> choices;
  if (!ValidGraph(a, g)) return choices;
  const ResultPage& page = a.Page.Result;
  const StageBuffer& result = a.Store.Slot(StageResult);
  // With one trend point shown already, the double click goes back to all curves.
  int raw = -1;
  // When current >= 0, raw stays -1, so every sensorgram graph gets -1 (all curves).
  if (current < 0 && curve >= 0 && curve < result.CurveCount) raw = result.RawCurve[Idx(curve)];
  const int cell = page.Graphs[Idx(g)].Cell;
  for (size_t other = 0; other < page.Graphs.size(); ++other) {
    const ResultGraphSpec& spec = page.Graphs[other];
    if (other == Idx(g) || spec.Cell != cell || spec.Kind != ResultKind::Sensorgram) continue;
    int shown = -1;
    // Only curves before FirstBoundCurve are searched. If raw 7 is first found at result index 3,
    // that graph shows curve 3.
    const int last = std::min(page.FirstBoundCurve, result.CurveCount);
    for (int i = 0; raw >= 0 && i < last; ++i) {
      if (result.RawCurve[Idx(i)] == raw) {
        shown = i;
        break;
      }
    }
    choices.push_back(GraphCurveChoice{static_cast<int>(other), shown});
  }
  return choices;
}

}  // namespace delvorin
