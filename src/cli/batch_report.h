// The --json summary of a batch run: what was read and what every stage produced.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/batch_host.h"
#include "cli/batch_kinetics.h"
#include "core/report/report_log.h"

namespace delvorin {

class Analysis;

struct BatchRunInfo {
  std::string file;
  std::string method;  // the method file read before the data file (--method), or empty
  bool loaded = false;
  KineticsReport kinetics;            // read off the Kinetics page before the report is written
  ReportLog printed;                  // the pages of --report (no file: none was written)
  std::vector<std::string> exported;  // the files --export wrote
};

// The report as one JSON document; compact puts it on a single line.
void WriteBatchReport(const Analysis& a, const BatchHost& host, const BatchRunInfo& run,
                      std::ostream& out, bool compact = false);

}  // namespace delvorin
