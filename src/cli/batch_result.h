// The Result page in the batch: its graphs in the --json summary, and the page shown before
// its graphs are drawn.
#pragma once

namespace delvorin {

class Analysis;
class JsonWriter;

// "resultGraphs": one record per graph of the Result page, in page order: its kind
// ("sensorgram", "sensorgramResidual", "affinity", "affinityResidual", "trend"), its cell
// (analyte row * 5 + flow cell) with the analyte row and flow cell apart, its title and the
// number of curves it shows. Empty while the page has not been shown.
void WriteResultGraphs(const Analysis& a, JsonWriter& json);

// The Result page as the window shows it the first time: its switch turned on and the page
// built, when the switch is off (a run that read no Result page from a method file).
void ShowResultPage(Analysis& a);

}  // namespace delvorin
