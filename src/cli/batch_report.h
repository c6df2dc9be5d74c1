// The --json summary of a batch run: what was read and what every stage produced.
#pragma once

#include <ostream>
#include <string>

#include "cli/batch_host.h"
#include "cli/batch_kinetics.h"

namespace delvorin {

class Analysis;

struct BatchRunInfo {
  std::string file;
  bool loaded = false;
  KineticsReport kinetics;  // read off the Kinetics page before the report is written
};

void WriteBatchReport(const Analysis& a, const BatchHost& host, const BatchRunInfo& run,
                      std::ostream& out);

}  // namespace delvorin
