// Helpers of the method file tests: reading hand-written setting lines into an analysis,
// and saving and loading through files.
#pragma once

#include <string>
#include <string_view>

#include "core/analysis.h"
#include "io/method_file.h"
#include "io/method_parts.h"
#include "io/method_text.h"

namespace delvorin::testing {

// The setting lines of text (no header) read into the analysis as the second pass reads
// them, for a file of the given version. The problems noted are returned.
inline std::vector<std::string> ReadSettingLines(Analysis& a, std::string_view lines,
                                                 int version = 200, bool dataLoaded = false) {
  MethodText text(lines);
  MethodReadState s{a, text, version, a.Load.LoadAssociatedData, dataLoaded, -1, -1, false, false,
                    0, {},   ""};
  ReadMethodSettings(s);
  return s.problems;
}

// The method file text without its saving time (the second line).
inline std::string WithoutSavingTime(std::string text) {
  const size_t first = text.find('\n');
  const size_t second = text.find('\n', first + 1);
  if (first != std::string::npos && second != std::string::npos)
    text.erase(first + 1, second - first - 1);
  return text;
}

}  // namespace delvorin::testing
