// What a data reader is given besides the file: the store it fills, the host it talks
// through, and the few services of the window that a reader may use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/curve_store.h"
#include "core/host.h"

namespace delvorin {

// What a reader left out of a file it read: the loader tells it once the read has
// succeeded (load_notes.h), so that no point goes missing without a word.
struct LoadNotes {
  // Per curve of the file (in the reader's order): points whose time or response cell
  // holds text that is not a number.
  std::vector<int64_t> notNumbers{};
  // Larger parts left out (a file of a series, a step of a file), one line each.
  std::vector<std::string> leftOut{};

  void NotNumber(int curve, int64_t points = 1) {
    const auto c = static_cast<size_t>(curve);
    if (notNumbers.size() <= c) notNumbers.resize(c + 1, 0);
    notNumbers[c] += points;
  }
  bool Empty() const {
    for (const int64_t n : notNumbers)
      if (n != 0) return false;
    return leftOut.empty();
  }
};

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
  // Filled by the reader; read by whoever shows the load's outcome.
  LoadNotes Notes = {};
  // The sample injection the file records: start and end in seconds on the curves' time
  // axis. May be empty.
  std::function<void(double start, double end)> SetInjection = {};
};

}  // namespace delvorin
