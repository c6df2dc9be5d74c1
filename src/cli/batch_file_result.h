// The outputs of one analysis of the batch command (one data file of a --method run), kept
// until RunBatch hands them on. RunBatch writes them in the order of the files, whatever order
// the analyses finish in, so that a run spread over worker processes prints what a run of one
// file after the other prints.
#pragma once

#include <string>

namespace delvorin {

struct BatchFileResult {
  std::string out;         // what the analysis prints on standard output (its --json line)
  std::string err;         // what it prints on standard error (messages, errors), in their order
  int status = 0;          // its exit status (kBatchOk, kBatchUnreadable, kBatchUsage)
  std::string table;       // --table: its result rows, a line each, without the header
  std::string replicates;  // --summary: what the replicate statistics read of its rows
  // --asm: the file's part of the document (AsmRunText) and the data file it names.
  std::string asmPart;
  std::string asmDataFile;
  // Outputs gathered over all the files (table rows, parts of one document) go here as
  // further members, each a text. A worker process hands its result over as the texts of
  // kBatchFileTexts: a member added here is listed there too.
};

// The text members of a result, in the order a worker process sends them (batch_jobs.cpp).
inline constexpr std::string BatchFileResult::*kBatchFileTexts[] = {
    &BatchFileResult::out,
    &BatchFileResult::err,
    &BatchFileResult::table,
    &BatchFileResult::replicates,
    &BatchFileResult::asmPart,
    &BatchFileResult::asmDataFile,
};

}  // namespace delvorin
