// delvorin-batch --json on the bundled example run, for the batch tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "support/example_settings.h"

namespace delvorin::testing {

// The report of the example run loaded with the named settings files of examples/ (each as
// --settings), then the extra arguments; the run must succeed.
inline std::string RunExampleBatch(const std::vector<std::string>& settingsFiles,
                                   const std::vector<std::string>& extra) {
  std::vector<std::string> args;
  for (const std::string& name : settingsFiles) {
    args.push_back("--settings");
    args.push_back(ExamplePath(name));
  }
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("--json");
  args.push_back(ExamplePath("example_run.txt"));
  std::ostringstream out, err;
  EXPECT_EQ(RunBatch(args, out, err), 0) << err.str();
  return out.str();
}

}  // namespace delvorin::testing
