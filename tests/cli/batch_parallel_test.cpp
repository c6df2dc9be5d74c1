// delvorin-batch --method over many data files: --jobs N prints what --jobs 1 prints, a folder
// stands for its data files, and the progress line leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_folder.h"
#include "cli/batch_progress.h"
#include "support/scratch_folder.h"
#include "titled_run_text.h"

namespace delvorin::testing {
namespace {

// Titled pairs of three injections on flow cells 1 and 2 from -10 s to 90 s, one point every
// step seconds; each curve rises by rise during the injection (0 to 40 s).
std::string PairsText(double rise, int step) {
  std::vector<RunCurve> curves;
  for (int i = 1; i <= 3; ++i)
    for (int fc = 1; fc <= 2; ++fc) {
      const int c = 2 * (i - 1) + fc - 1;
      curves.push_back({fc, i, [rise, c](double t) {
                          return (t >= 0 && t <= 40 ? rise * (c + 1) : 0.0) + 0.25 * c;
                        }});
    }
  return TitledPairsText(curves, -10, step, 100 / step + 1);
}

struct BatchRun {
  int status = -1;
  std::string out, err;
  bool operator==(const BatchRun&) const = default;
};

BatchRun RunJobs(const std::vector<std::string>& args, bool progress = false) {
  std::ostringstream out, err;
  BatchHooks hooks;
  hooks.progress = progress;
  BatchRun run;
  run.status = RunBatch(args, out, err, hooks);
  run.out = out.str();
  run.err = err.str();
  return run;
}

class BatchParallelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.Path("runs/sub"));
    // The first file is the largest, so that the workers end out of order.
    files_ = {folder_.Write("runs/a.txt", PairsText(10, 1)),
              folder_.Write("runs/b.txt", PairsText(20, 10)),
              folder_.Write("runs/c.txt", "not a table of times and responses\n"),
              folder_.Write("runs/d.txt", PairsText(5, 10)),
              folder_.Write("runs/e.txt", PairsText(7, 5))};
    method_ = folder_.Path("m.dlv");
    const BatchRun saved =
        RunJobs({"--set", "StartZeroBox=-10", "--set", "StopZeroBox=-1", "--set", "ZeroCheck=1",
                 "--set", "Ref1Button=1", "--save", method_, files_[1]});
    ASSERT_EQ(saved.status, 0) << saved.err;
  }
  std::vector<std::string> Args(std::vector<std::string> first, bool folder) const {
    first.insert(first.end(), {"--json", "--method", method_});
    if (folder)
      first.push_back(folder_.Path("runs"));
    else
      first.insert(first.end(), files_.begin(), files_.end());
    return first;
  }

  ScratchFolder folder_{"delvorin_batch_parallel"};
  std::vector<std::string> files_;
  std::string method_;
};

TEST_F(BatchParallelTest, SeveralWorkersPrintByteForByteWhatOneDoes) {
  const BatchRun one = RunJobs(Args({"--jobs", "1"}, false));
  // The unreadable file in its place: its message, its report, status 1 for the batch.
  EXPECT_EQ(one.status, kBatchUnreadable);
  EXPECT_NE(one.err.find(files_[2] + ": File Read Error"), std::string::npos) << one.err;
  std::istringstream lines(one.out);
  std::vector<std::string> reports;
  for (std::string line; std::getline(lines, line);) reports.push_back(line);
  ASSERT_EQ(reports.size(), files_.size());
  for (size_t i = 0; i < files_.size(); ++i) {
    EXPECT_NE(reports[i].find("\"file\":\"" + files_[i] + "\""), std::string::npos) << i;
    EXPECT_EQ(reports[i].find("\"loaded\":false") != std::string::npos, i == 2) << i;
  }
  for (const char* jobs : {"2", "3", "8"}) EXPECT_EQ(RunJobs(Args({"--jobs", jobs}, false)), one);
  // The default (one worker per core) too.
  EXPECT_EQ(RunJobs(Args({}, false)), one);
}

TEST_F(BatchParallelTest, AFolderStandsForItsDataFilesInNameOrder) {
  folder_.Write("runs/notes.md", "not data\n");
  folder_.Write("runs/m.dlv", "Delvorin 2.00 Method File\n");
  folder_.Write("runs/sub/z.txt", PairsText(3, 10));
  const BatchRun listed = RunJobs(Args({"--jobs", "2"}, false));
  EXPECT_EQ(RunJobs(Args({"--jobs", "2"}, true)), listed);
  // The checks of outputs that write one file per run hold for a folder of several files.
  const BatchRun save = RunJobs(Args({"--save", folder_.Path("x.dlv")}, true));
  EXPECT_EQ(save.status, kBatchUsage);
  EXPECT_NE(save.err.find("give one data file"), std::string::npos) << save.err;
  // A folder without data files is a failure of its own; the other files still run.
  std::filesystem::create_directories(folder_.Path("empty"));
  const BatchRun empty = RunJobs({"--json", "--method", method_, folder_.Path("empty"), files_[0]});
  EXPECT_EQ(empty.status, kBatchUnreadable);
  EXPECT_NE(empty.err.find("holds no data file"), std::string::npos);
  EXPECT_NE(empty.out.find("\"loaded\":true"), std::string::npos);
}

TEST(BatchFolder, DataFilesAreChosenByNameAndFirstLine) {
  ScratchFolder folder("delvorin_batch_folder");
  const struct {
    const char* name;
    const char* text;
    bool kept;
  } files[] = {
      {"b.txt", "Fc=1_X\tFc=1_Y\n", true},
      {"A.CSV", "time,response\n", true},  // any case, and before the small letters
      {"a.txt", "0\t1\n", true},
      {"method.txt", "Delvorin 2.00 Method File\n", false},  // a method whatever its name
      {"m.dlv", "Delvorin 2.00 Method File\n", false},
      {".hidden.txt", "0\t1\n", false},
      {"notes.md", "0\t1\n", false},
      {"table.tsv", "file\tka\n", false},
      {"s_001.xml", "<?xml version=\"1.0\"?>\n", true},   // reads the series
      {"s_002.xml", "<?xml version=\"1.0\"?>\n", false},  // read with s_001.xml
      {"t_002.xml", "<?xml version=\"1.0\"?>\n", true},   // no first file beside it
      {"sub/c.txt", "0\t1\n", false},                     // subfolders are not entered
  };
  std::filesystem::create_directories(folder.Path("sub"));
  std::vector<std::string> expected;
  for (const auto& f : files) folder.Write(f.name, f.text);
  for (const char* name : {"A.CSV", "a.txt", "b.txt", "s_001.xml", "t_002.xml"})
    expected.push_back(folder.Path(name));
  const std::string root = folder.Path("");
  const DataExpansion found =
      ExpandDataFolders({folder.Path("gone.txt"), root.substr(0, root.size() - 1)});
  ASSERT_TRUE(found.problems.empty()) << found.problems.front();
  expected.insert(expected.begin(), folder.Path("gone.txt"));  // files stay as given
  EXPECT_EQ(found.files, expected);
}

// What a terminal shows of the text: a carriage return goes back to the line's start, and
// what is written there covers what was; trailing blanks do not show.
std::string OnScreen(const std::string& text) {
  std::vector<std::string> lines(1);
  size_t column = 0;
  for (char c : text) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else {
      std::string& line = lines.back();
      if (column >= line.size()) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  std::string screen;
  for (std::string& line : lines) {
    line.erase(line.find_last_not_of(' ') + 1);
    screen += line + '\n';
  }
  return screen;
}

TEST_F(BatchParallelTest, TheProgressLineCountsTheFilesAndLeavesNothingBehind) {
  for (const char* jobs : {"1", "3"}) {
    const BatchRun plain = RunJobs(Args({"--jobs", jobs}, false));
    const BatchRun shown = RunJobs(Args({"--jobs", jobs}, false), true);
    EXPECT_EQ(shown.out, plain.out);
    EXPECT_EQ(OnScreen(shown.err), OnScreen(plain.err)) << shown.err;
    EXPECT_NE(shown.err.find("delvorin-batch: 0 of 5 files"), std::string::npos) << shown.err;
    // One after the other, the unreadable third file has ended before the fourth is counted;
    // among workers it may end last, when the line is no longer shown.
    if (std::string(jobs) == "1") {
      EXPECT_NE(shown.err.find("of 5 files, 1 failed, about "), std::string::npos) << shown.err;
    }
  }
}

TEST(BatchProgress, TheLineSaysTheFilesTheFailuresAndTheTimeLeft) {
  const struct {
    size_t done, total, failed;
    std::optional<double> left;
    const char* text;
  } cases[] = {
      {0, 96, 0, std::nullopt, "delvorin-batch: 0 of 96 files"},
      {12, 96, 0, 41.4, "delvorin-batch: 12 of 96 files, about 41 s left"},
      {12, 96, 2, 89.4, "delvorin-batch: 12 of 96 files, 2 failed, about 89 s left"},
      {50, 96, 1, 150, "delvorin-batch: 50 of 96 files, 1 failed, about 3 min left"},
      {1, 9999, 0, 7500, "delvorin-batch: 1 of 9999 files, about 2 h 5 min left"},
      {5, 6, 0, -0.2, "delvorin-batch: 5 of 6 files, about 0 s left"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressText(c.done, c.total, c.failed, c.left), c.text);
}

TEST(BatchJobsOptions, JobsIsAWholeNumberFromOneForMethodRuns) {
  const std::vector<std::vector<std::string>> wrong = {
      {"--jobs", "0", "--method", "m.dlv", "a.txt"},
      {"--jobs", "-2", "--method", "m.dlv", "a.txt"},
      {"--jobs", "2x", "--method", "m.dlv", "a.txt"},
      {"--method", "m.dlv", "a.txt", "--jobs"},
      {"--jobs", "2", "a.txt"},  // one analysis: nothing to spread
  };
  for (const std::vector<std::string>& args : wrong) {
    const BatchRun run = RunJobs(args);
    EXPECT_EQ(run.status, kBatchUsage) << args[1];
    EXPECT_NE(run.err.find("--jobs"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace delvorin::testing
