// The instruments' binary result files: a compound document whose "_Curve" storages hold
// one sensorgram each (an evenly sampled "Segment" or explicit "XYData"), with the flow
// cell in "Labels", the sample in "_Keywords", the instrument in "Environment", the unit of
// the concentrations in "FileTag" and the temperature and flow rate in "EventLog".
//
// Files with "_Cycle" storages (every newer file) take one injection per cycle and only the
// curves measured on a flow cell ("Segment"), wherever they sit inside their cycle; older
// files without cycles take every curve and group them into injections by their history.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "io/read_context.h"

namespace delvorin {

// What the file says about the run besides its curves. The loader applies it only once the
// read has succeeded.
struct InstrumentRun {
  // In: the instrument mode before the read. Out: the file's (kept when it does not say):
  // 1 for a spot instrument, 2 for a four-flow-cell instrument, 0 otherwise.
  int InstrumentMode = 0;
  // In: the samples of the file (names, molecular weights, concentrations) go into the
  // injection table through context.SetSchemeEntry.
  bool TakeSamples = false;
  // Out: the run temperature (degrees Celsius), when the event log gives one.
  std::optional<double> Temperature;
  // Out: the sample injection (start and stop, seconds on the curves' time axis) that the
  // cycles' event logs record: the median over the cycles that record one.
  std::optional<std::pair<double, double>> Injection;
  // Out: the reference flow cell of the file's subtracted curves ("Fc=4-3"), 0 for none.
  int ReferenceFlowCell = 0;
};

// Reads the result file at path into context.Store. Messages as the context allows; false
// when the file holds no readable curve or is damaged.
bool ReadInstrumentResultFile(const std::string& path, ReadContext& context, InstrumentRun& run);
// The same on the file's bytes.
bool ReadInstrumentResultBytes(std::string_view bytes, ReadContext& context, InstrumentRun& run);

}  // namespace delvorin
