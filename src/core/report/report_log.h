// What went on each page of a printed report, by section ("header", "method details",
// "Analytes", "graph 3", "footer", ...), in drawing order: for the batch command's report
// and for checking a report without looking at it.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

struct ReportPageLog {
  int Number = 0;  // from 1
  std::vector<std::string> Sections;
};

struct ReportLog {
  std::string File;  // where the report went (a PDF file), empty for a printer
  std::vector<ReportPageLog> Pages;
  // Whether some page holds a section that begins with name.
  bool Has(const std::string& name) const {
    for (const ReportPageLog& p : Pages)
      for (const std::string& s : p.Sections)
        if (s.rfind(name, 0) == 0) return true;
    return false;
  }
};

}  // namespace delvorin
