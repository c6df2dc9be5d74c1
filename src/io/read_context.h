// What a data reader is given besides the file: the store it fills, the host it talks
// through, and the few services of the window that a reader may use.
#pragma once

#include <functional>
#include <string_view>

#include "core/curve_store.h"
#include "core/host.h"

namespace delvorin {

struct ReadContext {
  CurveStore& Store;
  Host& Ui;
  // With false the reader shows no message at all and only returns false on failure (the
  // method file reader loads its associated data file this way).
  bool ShowMessages = true;
  // Injection table entry of one injection (1-based): sample name, molecular weight text,
  // concentration text. May be empty for readers that know no sample names.
  std::function<void(int injection, std::string_view name, std::string_view weight,
                     std::string_view concentration)>
      SetSchemeEntry;
  // The flow rate setting ("FlowRate:" of the method file), in ul/min. Called only with a
  // value that the file actually gives (not 0).
  std::function<void(double flowRate)> SetFlowRate;
  // The number of rows of the injection tables, for readers whose injections fall into
  // natural rows (one per sensor). May be empty.
  std::function<void(int rows)> SetSchemeRows = {};
  // The sample injection the file records: start and end in seconds on the curves' time
  // axis. May be empty.
  std::function<void(double start, double end)> SetInjection = {};
};

}  // namespace delvorin
