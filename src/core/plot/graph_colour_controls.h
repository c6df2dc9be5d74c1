// The colour choice of the graph property records as a control that scripts set by name
// ("ColourByCombo[0]=concentration"), as the Graph Properties dialog's "Colour by" sets it
// for the record of the graph it was opened on.
#pragma once

#include <string_view>
#include <vector>

#include "core/plot/graph_properties.h"

namespace delvorin {

class Analysis;
class ControlRegistry;

// The records a name stands for: a stage slot "0" to "13" (the graphs of that stage's
// pages), "result-" and a graph type (0 to 6, or bound, bound-res, bound-norm, curve,
// curve-res, curve-norm, trend) with the stored records of the Result graphs of that type,
// or "all" for every record. Empty for any other name.
std::vector<TGraphPropData*> GraphRecordsNamed(Analysis& a, std::string_view name);

// "ColourByCombo", a table whose cells are the record names above; its values are the
// choices none, concentration, analyte, flow-cell (or their numbers 0 to 3). Setting one
// other than none also shows the legend of the colours, as the dialog does.
void RegisterGraphColourControls(ControlRegistry& registry);

}  // namespace delvorin
