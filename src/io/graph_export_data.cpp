/*
 * Collects what a graph export reads from the StageResult slot. DrawnCurves gives the graph's
 * visible curve indices, and LongestCurve their longest point count. DrawnRecords turns each
 * visible curve into one record, made from its first point and its point flags, and RecordsOf
 * keeps the records of one analyte on one flow cell. ResultGraphAt guards the graph index that
 * callers pass in.
 */
#include "io/graph_export_data.h"

#include <algorithm>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/plot/plot_data.h"
#include "core/result/result_graph_spec.h"

namespace delvorin {

namespace {

// Entries of a bound record: 0 holds concentration and response, the point flags of 1 to
// 3 the injection, analyte and flow cell.
constexpr int kRecordEntries = 4;

}  // namespace

const ResultGraphSpec* ResultGraphAt(const Analysis& a, int g) {
  const auto& graphs = a.Page.Result.Graphs;
  if (g < 0 || static_cast<size_t>(g) >= graphs.size()) return nullptr;
  return &graphs[static_cast<size_t>(g)];
}

std::vector<int> DrawnCurves(const Analysis& a, const ResultGraphSpec& graph) {
  std::vector<int> curves;
  const StageBuffer& result = a.Store.Slot(StageResult);
  if (!result.Allocated()) return curves;
  // Only curves that both the store and the graph's flag list cover are considered: with 5 stored
  // curves and 3 flags, only curves 0 to 2 can be drawn.
  const int count = std::min(result.CurveCount, static_cast<int32_t>(graph.CurveFlags.size()));
  for (int c = 0; c < count; ++c)
    if (!IsNotShown(graph.CurveFlags[static_cast<size_t>(c)])) curves.push_back(c);
  return curves;
}

int LongestCurve(const Analysis& a, const std::vector<int>& curves) {
  const StageBuffer& result = a.Store.Slot(StageResult);
  int longest = 0;
  for (const int c : curves)
    longest =
        std::max(longest, std::min(result.PointCount[static_cast<size_t>(c)], result.Capacity));
  return longest;
}

std::vector<BoundRecord> DrawnRecords(const Analysis& a, const ResultGraphSpec& graph) {
  std::vector<BoundRecord> records;
  const StageBuffer& result = a.Store.Slot(StageResult);
  // A buffer holding fewer than kRecordEntries points per curve cannot carry a record's flag
  // entries, so no record is returned at all.
  if (result.Capacity < kRecordEntries) return records;
  for (const int c : DrawnCurves(a, graph)) {
    if (result.PointCount[static_cast<size_t>(c)] < 1) continue;
    const auto flags = result.PointFlags(c);
    BoundRecord r;
    r.Curve = c;
    // Only entry 0 gives the values; the injection, analyte and flow cell come from the point
    // flags' slots.
    r.Concentration = result.X(c)[0];
    r.Response = result.Y(c)[0];
    r.Injection = flags[kSlotInjection];
    r.Analyte = flags[kSlotAnalyte];
    r.FlowCell = flags[kSlotFlowCell];
    r.Excluded = IsExcluded(graph.CurveFlags[static_cast<size_t>(c)]);
    records.push_back(r);
  }
  return records;
}

std::vector<BoundRecord> RecordsOf(const std::vector<BoundRecord>& records, int analyte,
                                   int flowCell) {
  std::vector<BoundRecord> out;
  // Both numbers must match exactly; the kept records keep their input order.
  for (const BoundRecord& r : records)
    if (r.Analyte == analyte && r.FlowCell == flowCell) out.push_back(r);
  return out;
}

}  // namespace delvorin
