// The data of sensorgram graphs as text, in the two layouts the loader reads back: the
// keyed table (a "Conc1" row with each curve's concentration, the kinetic start and stop
// times, the flow rate, then Time/Data column pairs, with a Simulation column holding the
// fitted model when the graph draws models) and the titled pair table (titles naming date,
// flow cell and injection). Times and responses are written with "0.00##".
#pragma once

#include <string>
#include <string_view>

namespace delvorin {

class Analysis;
struct ResultGraphSpec;

// The keyed table of the graph's written curves (drawn, and not hidden injections).
std::string KeyedTableText(const Analysis& a, const ResultGraphSpec& graph);
// The titled pair table; today is the titles' date ("yymmdd").
std::string TitledPairTableText(const Analysis& a, const ResultGraphSpec& graph,
                                std::string_view today);
// "Copy data": a "Conc" row, "Time%d\tData%d" titles and the point lines.
std::string SensorgramCopyText(const Analysis& a, const ResultGraphSpec& graph);

}  // namespace delvorin
