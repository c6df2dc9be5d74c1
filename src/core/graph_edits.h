// What the graph pop-up menu does to the data: hiding and unhiding points, labelling
// points, excluding a whole line. Every mark that must survive a recomputation is written
// on the loaded data (StageRaw), which every later slot reaches through RawCurve and
// RawPointIndex; the labels of a slot's own graph are written into that slot.
//
// The commands act on "the curves a graph draws": a view of the graph's arrays (PlotData,
// with the curve flag words the graph draws with), its current curve and the kind of
// graph. The rectangle is in the graph's data units (log10 of the concentration on a log
// affinity axis), both ends inclusive.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/plot/graph_record_choice.h"
#include "core/plot/plot_data.h"

namespace delvorin {

class Analysis;
class CurveStore;

// A rectangle in data units, in any corner order.
struct DataRect {
  double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
  bool Contains(double x, double y) const;
  bool Empty() const { return X1 == X2 || Y1 == Y2; }
};

// The graph a command acts on.
struct EditedGraph {
  int Slot = StageRaw;  // the slot of the graph, which sets the hide level
  PlotData Data;        // what the graph draws
  PlotMode Mode = PlotMode::Sensorgram;
  int CurrCurve = -1;  // -1: all curves
  bool LogX = false;   // an affinity graph on a log concentration axis
  // Each point's loaded point (laid out as Data); when null, that of the store slot whose
  // times the graph shows.
  const int32_t* RawPointIndex = nullptr;
};

// The filters of the label commands: flow cell (0 all) and analyte (0 all). On the Result
// page the marks also go onto the loaded data, and the graph's own curves begin (records)
// or end (sensorgrams) at FirstGraphCurve.
struct LabelFilters {
  int FlowCell = 0;
  int Analyte = 0;
  bool ResultPage = false;
  int FirstGraphCurve = 0;
};

// The label filters while `page` is shown: the flow-cell selector (on the Affinity and
// Kinetics pages their flow-cell tab + 1) and the analyte selector.
LabelFilters PageLabelFilters(const Analysis& a, PageId page);

// The slot of a graph of that role while `page` is shown: the Data and Compound pages
// count as slot 0, the Zero page's input graph as 0, the other input graphs as the input
// of the page's stage, the output graphs as the page's stage, the Affinity, Kinetics and
// Result pages as 10, 11 and 12.
int GraphSlot(const CurveStore& store, PageId page, GraphRole role);

// The level "Hide points" writes on a graph of slot s (14 - min(s, 12)), and the level
// below which "Unhide points" clears (15 on a StageRaw graph).
int HideLevelOfSlot(int slot, bool unhide);

// "Hide points" (hide) and "Unhide points" on the points of the rectangle. On an affinity
// graph the loaded curves of the records in the rectangle get CurveExcluded set or
// cleared instead. Runs the pipeline from StageRaw when something changed; returns the
// number of loaded points (or curves) changed.
int HidePoints(Analysis& a, const EditedGraph& graph, const DataRect& rect, bool hide);

// "Label points" (label) and "Unlabel points": the marks of the points (sensorgrams) or
// records (affinity: bit 14, trend: bit 15 of integer slot 8) in the rectangle that match
// the filters. marks is the graph's own point-flag table (laid out as graph.Data); nothing
// happens for an empty rectangle or without a table. Returns the number of marks changed.
int LabelPoints(Analysis& a, const EditedGraph& graph, int32_t* marks, const DataRect& rect,
                bool label, const LabelFilters& filters);

// The writable point-flag table of the store slot a view shows (slot, the graph's, when it
// shows that one; a slot that read its input's flags gets its own first), or nullptr when
// the view shows no slot of the store. The graph is bound again afterwards.
int32_t* SlotMarksOfView(CurveStore& store, const PlotData& view, int slot);

// "Exclude Line" / "Include Line": toggles CurveHidden of the loaded curve, marks the
// injection's cell hidden in both injection tables when none of its curves is shown any
// more (shown otherwise), and runs the pipeline from StageRaw. False for no such curve.
bool ExcludeLineToggle(Analysis& a, int rawCurve);

// What the graph commands left on the data: loaded points per hide level (index 1..15),
// labelled points of the time-series slots, labelled records of the bound and affinity
// slots, and the loaded curves that are hidden or excluded.
struct MarkCounts {
  std::array<int, 16> HiddenByLevel{};
  int LabelledPoints = 0;
  int LabelledRecords = 0;
  std::vector<int> HiddenCurves;
  std::vector<int> ExcludedCurves;
};
MarkCounts CountMarks(const CurveStore& store);

}  // namespace delvorin
