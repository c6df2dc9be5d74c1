// The inset tables of the Result graphs: the fitted constants of the curves a sensorgram
// graph shows (km, ka, kd and the kinetic KD, as the graph's inset flags choose) and the
// affinity KDs of an affinity graph.
#pragma once

#include "core/plot/table_text.h"

namespace delvorin {

class Analysis;

// Inset flag bits of a graph's property record.
inline constexpr int kInsetKD = 0x2;
inline constexpr int kInsetKa = 0x4;
inline constexpr int kInsetKd = 0x8;
inline constexpr int kInsetKm = 0x10;

// The inset table of Result graph `graph` (an index into ResultPage::Graphs) with the
// graph's inset flags. Empty when the flags are 0, for trend and sensorgram residual
// graphs, and when nothing is to be shown.
TableText ResultInsetTable(const Analysis& a, int graph, int insetFlags);

}  // namespace delvorin
