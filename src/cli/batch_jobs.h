// The analyses of a batch spread over worker processes. The workers are forked from the
// command once its options are read; each runs one analysis at a time, as the command gives
// them out, and sends each result back through its socket; the command hands the results on
// in the order of the files. A worker serves many files, so that a file costs neither a
// process start nor fresh pages of memory (forking one per file cost 60 % more processor
// time on the example run). Processes rather than threads: an analysis keeps state in
// statics (the undo steps' switches), starts helper threads of its own and was written for
// one analysis at a time per process, and a worker that dies takes only its file with it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/batch_file_result.h"

namespace delvorin {

// The processors this process may run on (its affinity mask where the system has one), at
// least 1.
int AvailableCores();

// The number of workers for count analyses: requested, or the cores when requested is 0;
// never more than the analyses, at least 1.
int BatchWorkers(int requested, size_t count, int cores);

struct BatchJobCalls {
  // Runs analysis i (in a worker process, or in this one when there is one worker).
  std::function<BatchFileResult(size_t i)> analyse;
  // Receives the result of analysis i, in the order of i: as soon as it and every analysis
  // before it have ended.
  std::function<void(size_t i, BatchFileResult&& result)> take;
  // Called as each analysis ends, in the order they end (the progress line).
  std::function<void(const BatchFileResult& result)> ended;
  // The result of analysis i whose worker ended without handing one over; why says how.
  std::function<BatchFileResult(size_t i, const std::string& why)> lost;
};

// Runs analyses 0 to count - 1 with at most workers of them at once; with one worker, or
// where the system has no fork, one after the other in this process.
void RunInWorkers(size_t count, int workers, const BatchJobCalls& calls);

// A result as the bytes a worker sends, and back; nothing when the bytes are not a whole
// result (a worker that died while sending).
std::string EncodeBatchFileResult(const BatchFileResult& result);
std::optional<BatchFileResult> DecodeBatchFileResult(std::string_view bytes);

}  // namespace delvorin
