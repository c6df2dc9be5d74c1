/*
 * Builds the note the Data page shows after a method was read without curves. It is empty once
 * data are loaded or when no method is pending. Otherwise it picks one of two messages, depending
 * on whether the method's data were asked for, and quotes the method's bare file name.
 */
#include "core/method_data_note.h"

#include "core/analysis.h"

namespace delvorin {

namespace {

std::string FileName(const std::string& path) {
  // Both separators count, so "C:\m\a.mth" and "m/a.mth" both give "a.mth"; a path with neither
  // comes back whole.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string MethodWithoutDataNote(const Analysis& a) {
  if (a.DataLoaded || a.MethodReadWithoutData.empty()) return {};
  const std::string method = "\"" + FileName(a.MethodReadWithoutData) + "\"";
  if (!a.MethodDataAsked)
    return "The method " + method +
           " was read without its data (\"Load associated data\" was off): the pages are set "
           "up, no curves are loaded. Load a data file to analyse it with this method, or load "
           "the method again with \"Load associated data\".";
  // An empty data path means the method itself named no file; otherwise the named file failed to
  // read.
  std::string source = a.DataFilePath.empty() ? std::string("it names no data file")
                                              : "\"" + a.DataFilePath + "\" could not be read";
  return "The method " + method + " was read, but not its data: it holds no curves and " + source +
         ". Load a data file to analyse it with this method.";
}

}  // namespace delvorin
