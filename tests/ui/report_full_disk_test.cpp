// The report on a full disk (a file size limit on the batch command, whose signal is
// ignored so that writes fail as on a full disk): the run fails with the usage status and
// the earlier report stays as it was, with nothing left beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <filesystem>

#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

namespace fs = std::filesystem;

// The batch command's exit status (-1 when it did not end by itself), with the size of
// every file it writes limited to limitBytes (0: no limit).
int RunReport(const std::string& pdf, rlim_t limitBytes, std::string& errors) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(env);
  if (limitBytes > 0)
    process.setChildProcessModifier([limitBytes] {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit small{};
      getrlimit(RLIMIT_FSIZE, &small);
      small.rlim_cur = limitBytes;
      setrlimit(RLIMIT_FSIZE, &small);
    });
  const QString example = QString(DELVORIN_SOURCE_DIR) + "/examples/example_run.dlv";
  // The batch command is built beside the program.
  const QString batch =
      QString::fromStdString((fs::path(DELVORIN_APP).parent_path() / "delvorin-batch").string());
  process.start(batch, {"--associated", example, "--set", "MethodDetailsCheck=1", "--set",
                        "PrintGraphCheck=1", "--report", QString::fromStdString(pdf)});
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  errors = process.readAllStandardError().toStdString();
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(ReportFullDisk, AReportThatCannotBeWrittenFailsAndKeepsTheEarlierOne) {
  ScratchFolder folder{"delvorin_report_full"};
  const std::string pdf = folder.Write("report.pdf", "the earlier report");
  std::string errors;
  EXPECT_EQ(RunReport(pdf, 16 * 1024, errors), 2) << errors;
  EXPECT_EQ(FileBytes(pdf), "the earlier report");
  EXPECT_NE(errors.find("cannot write the report"), std::string::npos) << errors;
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path(""))) ++files;
  EXPECT_EQ(files, 1u);

  // With room on the disk the same run writes the report.
  ASSERT_EQ(RunReport(pdf, 0, errors), 0) << errors;
  EXPECT_EQ(FileBytes(pdf).substr(0, 5), "%PDF-");
  EXPECT_GT(fs::file_size(pdf), 16u * 1024);
}

}  // namespace
}  // namespace delvorin::testing
