// What the mouse does on the Result graphs: selection, the trend graph's hover and double
// click. The window calls these and then repaints the graphs that changed.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

class Analysis;

// A click selected graph g: it becomes SelectedResultGraph (the save-data button is then
// enabled); the window marks it selected and every other Result graph unselected.
void ResultGraphSelect(Analysis& a, int g);

// Trend hover over curve `curve` of trend graph g (-1: beside the points). The curve alone
// is highlighted in g's flags; returns the hint (the curve's name from names, "" for none).
// changed receives the curves whose highlight changed (to be repainted).
std::string ResultTrendMouseOver(Analysis& a, int g, int curve,
                                 const std::vector<std::string>& names, std::vector<int>& changed);

// A double click on curve `curve` of trend graph g, whose current curve is current (-1: all
// curves): for each other sensorgram graph of the same cell, the curve it is to show (-1:
// all curves), as pairs (graph, curve). The trend graph then toggles its own curve.
struct GraphCurveChoice {
  int Graph = -1;
  int Curve = -1;
};
std::vector<GraphCurveChoice> ResultTrendDoubleClick(const Analysis& a, int g, int curve,
                                                     int current);

}  // namespace delvorin
