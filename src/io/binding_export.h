// The data of binding (affinity) and trend graphs as text: blocks per flow cell and
// analyte, concentrations in exponent form ("0.000e-0") and responses with two decimals.
#pragma once

#include <string>

namespace delvorin {

class Analysis;
struct ResultGraphSpec;

// Per flow cell 1 to 4 and analyte: the analyte's name, "Conc\tResponse" (and "\tExcluded"
// when a record of the block is excluded), one line per record, the fitted KD and Rmax when
// the flow cell's affinity fit is on, and an empty line. The file and "Copy data" alike.
std::string BindingGraphText(const Analysis& a, const ResultGraphSpec& graph);

// The trend file: one table "Inj\tFc\tAnalyte\tConc\tResponse" whose records of each flow
// cell and analyte are grouped by concentration (the first of each concentration leads).
std::string TrendGraphFileText(const Analysis& a, const ResultGraphSpec& graph);

// "Copy data" of a trend graph: per flow cell and analyte a block of injection,
// concentration and response in record order.
std::string TrendGraphCopyText(const Analysis& a, const ResultGraphSpec& graph);

}  // namespace delvorin
