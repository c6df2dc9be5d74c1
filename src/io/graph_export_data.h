// What the data export of a Result graph reads: the StageResult curves the graph draws and,
// for binding and trend graphs, the bound records behind them.
#pragma once

#include <vector>

namespace delvorin {

class Analysis;
struct ResultGraphSpec;

// The graph description of Result graph g, or null when there is no such graph.
const ResultGraphSpec* ResultGraphAt(const Analysis& a, int g);

// The StageResult curves the graph draws (its own flags without CurveNotShown), in curve
// order. Empty when StageResult is not allocated.
std::vector<int> DrawnCurves(const Analysis& a, const ResultGraphSpec& graph);

// The largest PointCount of the given StageResult curves (0 for none).
int LongestCurve(const Analysis& a, const std::vector<int>& curves);

// One bound record of a binding or trend graph: concentration and response (entry 0), the
// injection, analyte and flow cell it was made for, and whether the graph marks it
// excluded.
struct BoundRecord {
  int Curve = 0;
  double Concentration = 0;
  double Response = 0;
  int Injection = 0;
  int Analyte = 0;
  int FlowCell = 0;
  bool Excluded = false;
};

// The drawn records of the graph in curve order (curves too short to hold a record are
// passed over).
std::vector<BoundRecord> DrawnRecords(const Analysis& a, const ResultGraphSpec& graph);

// The records of analyte `analyte` on flow cell `flowCell`, in their order.
std::vector<BoundRecord> RecordsOf(const std::vector<BoundRecord>& records, int analyte,
                                   int flowCell);

}  // namespace delvorin
