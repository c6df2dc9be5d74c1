// delvorin-batch takes the solvent standards of another method file when the settings name
// it and choose "File", in either order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/example_batch.h"
#include "cli/report_records.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Standards of flow cells 2 to 4 on straight lines of the reference response, fitted
// linearly, made with reference flow cell 1 as the example's.
constexpr const char* kStandards =
    "Delvorin 2.00 Method File\n10:00:00  01/02/2026\n\n"
    "Reference: 1\n\n"
    "DMSO: 20\t70\tlinear\n"
    "Standards: 3\t0\t3\t3\t2\n"
    "-100.0000\t0.0000\t100.0000\n"
    "-1.5000\t0.5000\t2.5000*\n"
    "-1.5000\t0.5000\t2.5000\n"
    "-2.0000\t-1.0000\n\n";

TEST(BatchStandardsFile, FileChoiceCorrectsWithTheNamedFilesStandards) {
  ScratchFolder folder("delvorin_batch_standards");
  const std::string path = folder.Write("standards.dlv", kStandards);
  for (const std::vector<std::string>& order :
       {std::vector<std::string>{"--set", "DMSOFileBox=" + path, "--set", "DMSOGroup=3"},
        std::vector<std::string>{"--set", "DMSOGroup=3", "--set", "DMSOFileBox=" + path}}) {
    const std::string report =
        RunExampleBatch({"example_run.settings", "example_run_chain.settings"}, order);
    EXPECT_TRUE(ArrayRecords(report, "messages").empty()) << report;
    const std::vector<Record> solvent = ArrayRecords(report, "solvent");
    ASSERT_EQ(solvent.size(), 3u) << report;
    EXPECT_EQ(solvent[0].at("flowCell"), "2");
    EXPECT_EQ(solvent[0].at("order"), "1");
    EXPECT_EQ(solvent[0].at("pairs"), "2");  // the starred standard is left out
    EXPECT_EQ(solvent[1].at("pairs"), "3");
    EXPECT_EQ(solvent[2].at("standards"), "2");
    EXPECT_FALSE(ArrayRecords(report, "bound").empty());
  }
}

}  // namespace
}  // namespace delvorin::testing
