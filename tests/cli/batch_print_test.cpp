// --report: the print options set by name reach the report writer, the Result page is shown
// first, and the pages it wrote go into the --json summary.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/batch.h"
#include "core/analysis.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// One titled X/Y column pair holding a single curve of three points (times 0, 1 and 2), with rows
// ended by CRLF like the instrument's text export.
constexpr const char* kRun = "081208a Fc=1 - 4_X\t081208a Fc=1 - 4_Y\r\n0\t1\r\n1\t2\r\n2\t3\r\n";

TEST(BatchPrint, TheReportGetsTheOptionsAndItsPagesAreListed) {
  ScratchFolder folder{"delvorin_batch_print"};
  const std::string file = folder.Write("run.txt", kRun);
  const std::string pdf = folder.Path("report.pdf");
  PrintOptions seen;
  bool resultShown = false;
  double temperature = 0;
  BatchHooks hooks;
  // Stands in for the real report writer. It copies what the Analysis holds at the moment the
  // report is written, fills the log with a file and two pages so that --json has pages to list,
  // and returns true so the run succeeds.
  hooks.writeReport = [&](Analysis& a, const std::string& path, ReportLog& log, std::string&) {
    seen = a.Page.Print;
    resultShown = a.Switch.ResultShown;
    temperature = a.Temperature;
    log.File = path;
    log.Pages = {{1, {"header", "method details", "footer"}}, {2, {"graph 1", "footer"}}};
    return true;
  };
  std::ostringstream out, err;
  // The "\\n" in the C++ source is a backslash and an n on the command line. The checks below
  // expect it to reach ExperimentText as a real newline, and the 25.5 on its "Temp:" line to
  // become the Analysis temperature.
  ASSERT_EQ(RunBatch({"--set", "MethodDetailsCheck=1", "--set", "PrintGraphCheck=1", "--set",
                      "ExperimentText=Chip 7\\nTemp: 25.5", "--set", "Scale80Button=1", "--report",
                      pdf, "--json", file},
                     out, err, hooks),
            kBatchOk)
      << err.str();
  EXPECT_TRUE(seen.MethodDetailsCheck.Checked);
  EXPECT_TRUE(seen.PrintGraphCheck.Checked);
  EXPECT_TRUE(seen.Scale80Button.Checked);
  EXPECT_EQ(seen.ExperimentText.Text, "Chip 7\nTemp: 25.5");
  EXPECT_TRUE(resultShown);
  const std::string json = out.str();
  // These searches only prove that the quoted names appear somewhere in the summary, not in which
  // record.
  EXPECT_NE(json.find("\"report\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"method details\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"graph 1\""), std::string::npos) << json;
  EXPECT_DOUBLE_EQ(temperature, 25.5);
}

TEST(BatchPrint, ADisabledOptionOrAMissingWriterIsAUsageError) {
  ScratchFolder folder{"delvorin_batch_print"};
  const std::string file = folder.Write("run.txt", kRun);
  std::ostringstream out, err;
  // No solvent correction: the chart cannot be chosen.
  EXPECT_EQ(RunBatch({"--set", "DMSOGraphCheck=1", file}, out, err), kBatchUsage);
  EXPECT_NE(err.str().find("DMSOGraphCheck"), std::string::npos) << err.str();
  // This RunBatch call passes no hooks, so no report writer exists and --report is refused as
  // usage.
  EXPECT_EQ(RunBatch({"--report", folder.Path("r.pdf"), file}, out, err), kBatchUsage);
  EXPECT_NE(err.str().find("--report"), std::string::npos) << err.str();
  // --report with no path after it is also a usage error.
  EXPECT_EQ(RunBatch({"--report"}, out, err), kBatchUsage);
}

}  // namespace
}  // namespace delvorin::testing
