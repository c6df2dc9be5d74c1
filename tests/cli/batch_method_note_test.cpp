// A method file read without its curves says so in the --json report, as the Data page
// does in the window; read with them, nothing is said.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "support/example_settings.h"

namespace delvorin::testing {
namespace {

std::string Report(std::vector<std::string> args) {
  args.push_back("--json");
  args.push_back(ExamplePath("example_run.dlv"));
  std::ostringstream out, err;
  EXPECT_EQ(RunBatch(args, out, err), 0) << err.str();
  return out.str();
}

TEST(BatchMethodNoteTest, AMethodWithoutItsDataIsNamedInTheReport) {
  const std::string bare = Report({});
  const size_t note = bare.find(
      "\"dataNote\": \"The method \\\"example_run.dlv\\\" was read "
      "without its data");
  EXPECT_NE(note, std::string::npos) << bare.substr(0, 600);
  EXPECT_EQ(Report({"--associated"}).find("\"dataNote\""), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
