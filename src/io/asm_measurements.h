// The measurement documents of an ASM document: one per loaded curve (a cycle on one flow
// cell), with the device settings the analysis knows (flow cell, flow rate, contact time,
// temperature), the sample (analyte, concentration, role), the loaded sensorgram as a data
// cube, and the bound responses of the Bound page as report points.
//
// The sensorgram is the curve as loaded (StageRaw, every point, seconds and RU); the report
// points are the processed responses (after zero, reference, blank and scaling), averaged
// over the Bound page's window.
#pragma once

#include <string>

#include "io/asm_values.h"

namespace delvorin {

class Analysis;

namespace asm_json {

// The identifier of loaded curve c's measurement document in a run labelled runLabel
// ("Run1_Cycle3_FlowCell2"); curves that share a cycle and flow cell get "_Curve<c+1>" so that
// every identifier is unique.
std::string MeasurementIdentifier(const Analysis& a, const std::string& runLabel, int c);

// One measurement document per loaded curve, in the order of the loaded curves (element c
// is loaded curve c's).
Json MeasurementDocuments(const Analysis& a, const std::string& runLabel);

// The report points of the Bound page for loaded curve c (empty when the Bound stage is off
// or gives the curve no record).
Json BoundReportPoints(const Analysis& a, const std::string& measurementId, int c);

}  // namespace asm_json
}  // namespace delvorin
