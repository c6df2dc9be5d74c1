// The affinity results of the --json summary.
#pragma once

namespace delvorin {

class Analysis;
class JsonWriter;

// "affinity": one flat record per flow cell whose fit is on and analyte with records: the
// flow cell, the analyte's number and name, whether the fit succeeded, KD1 and Rmax1 with
// their sds (and the same for site 2 when it is fitted), percent bound when it is asked
// for, and the texts the table shows. Rmax values are in RU as fitted, also when the graph
// shows them normalised.
void WriteAffinity(const Analysis& a, JsonWriter& json);

}  // namespace delvorin
