// delvorin-batch: the analysis without a window. It loads a file as the Load button does,
// sets controls by name as the user would, runs the pipeline and reports.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/batch_file_result.h"
#include "cli/batch_print.h"

namespace delvorin {

class Analysis;

// What the executable adds that needs more than the analysis (drawing a graph).
struct BatchHooks {
  // Draws the graph of slot k as the window shows it into a PNG file; false with error set.
  std::function<bool(Analysis&, int k, const std::string& path, std::string& error)> renderPng;
  // Draws Result graph g (counted from 0 in page order) at the size of a copied graph into
  // a PNG file; false with error set.
  std::function<bool(Analysis&, int g, const std::string& path, std::string& error)>
      renderResultPng;
  // Writes the printed report into a PDF file (--report).
  ReportWriter writeReport;
  // Draw the progress line of several data files on the error stream (it is a terminal).
  bool progress = false;
};

inline constexpr int kBatchOk = 0;
inline constexpr int kBatchUnreadable = 1;
inline constexpr int kBatchUsage = 2;

// Runs the command with its arguments (without the program name). The report and the
// usage text go to out, messages and errors to err. Returns the exit code.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const BatchHooks& hooks = {});

struct BatchOptions;

// One analysis of the command (data: the data file of a --method run, empty without one),
// its printed outputs kept in the result rather than printed.
BatchFileResult RunBatchFile(const BatchOptions& o, const std::string& data,
                             const BatchHooks& hooks);

// The --help text.
std::string BatchUsage();

}  // namespace delvorin
