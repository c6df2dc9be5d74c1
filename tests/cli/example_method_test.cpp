// examples/example_run.dlv: the method that delvorin-batch --save writes for the example run
// with its settings files and the kinetic fits done, naming its data by the relative name
// "example_run.txt". Opened with "Load associated data" from another folder it finds the
// data beside itself and gives the analysis that the settings files give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/method_session.h"
#include "core/analysis.h"
#include "core/settings_script.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "io/method_test_support.h"
#include "support/example_settings.h"

namespace delvorin::testing {
namespace {

// The example run as scripts/run.sh used to open it: loaded, set up with the four settings
// files, the kinetics fitted.
void AnalyseExample(Session& s) {
  ASSERT_TRUE(LoadChosenFile(s.a, ExamplePath("example_run.txt")));
  std::string error;
  ASSERT_TRUE(ApplySettings(
      s.a,
      ExampleSettings({"example_run.settings", "example_run_chain.settings",
                       "example_run_affinity.settings", "example_run_kinetics.settings"}),
      error))
      << error;
  ASSERT_EQ(RunKineticFits(s.a, 0).size(), 3u);
}

// Whether two lines are the same but for numbers within `relative` of each other.
bool SameButForLastDigits(const std::string& want, const std::string& got, double relative) {
  std::istringstream w(want), g(got);
  std::string a, b;
  while (true) {
    const bool more = static_cast<bool>(w >> a);
    if (more != static_cast<bool>(g >> b)) return false;
    if (!more) return true;
    if (a == b) continue;
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    if (*endA != '\0' || *endB != '\0' || std::fabs(x - y) > relative * std::fabs(x)) return false;
  }
}

TEST(ExampleMethod, CommittedFileIsWhatTheProgramWrites) {
  Session s;
  AnalyseExample(s);
  std::string written = MethodFileBytes(s.a, "");
  // Written from within examples/, the data file is named without a folder.
  const std::string named = "Data file: " + ExamplePath("example_run.txt") + "\n";
  const size_t at = written.find(named);
  ASSERT_NE(at, std::string::npos);
  written.replace(at, named.size(), "Data file: example_run.txt\n");
  const std::string committed = FileBytes(ExamplePath("example_run.dlv"));
  // Compared line by line: a difference means that the program writes the example's method
  // otherwise now; write it again (see examples/README.md). The fitted values are written
  // to the bit, and another machine's mathematics library may move their last digits.
  const std::vector<std::string> want = Lines(WithoutSavingTime(committed));
  const std::vector<std::string> got = Lines(WithoutSavingTime(written));
  ASSERT_EQ(want.size(), got.size()) << "examples/example_run.dlv is stale";
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_TRUE(SameButForLastDigits(want[i], got[i], 1e-9))
        << "examples/example_run.dlv is stale at line " << i + 1 << ":\n  " << want[i] << "\n  "
        << got[i];
}

TEST(ExampleMethod, OpensWithItsDataFromAnotherFolder) {
  Session built;
  AnalyseExample(built);
  Session read;
  read.a.Load.LoadAssociatedData = true;
  // The tests run in the build folder: the relative name is found beside the method.
  ASSERT_TRUE(LoadChosenFile(read.a, ExamplePath("example_run.dlv")));
  ASSERT_TRUE(read.a.DataLoaded);
  EXPECT_TRUE(read.host.messages.empty()) << read.err.str();
  // Reading runs the affinity fit again, from the responses as every run does: the same
  // numbers to the bit, as are the kinetic fits' that the file keeps.
  EXPECT_EQ(ReportDifferences(Report(built, "example"), Report(read, "example"), 0, false), "");
  ExpectSameStageData(built.a, read.a, 0);
}

}  // namespace
}  // namespace delvorin::testing
