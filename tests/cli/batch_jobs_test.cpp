// The analyses of a batch in worker processes: results handed on in the order of the files
// whatever order they end in, a worker that dies costing only its own file, the result's
// bytes between the processes, and the number of workers.
#include "cli/batch_jobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch.h"
#include "support/scratch_folder.h"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace delvorin::testing {
namespace {

struct Handed {
  std::vector<size_t> order;
  std::vector<std::string> outs;
  std::vector<std::string> lost;
  size_t ended = 0;
};

BatchJobCalls Recording(Handed& handed, std::function<BatchFileResult(size_t)> analyse) {
  BatchJobCalls calls;
  calls.analyse = std::move(analyse);
  calls.take = [&handed](size_t i, BatchFileResult&& r) {
    handed.order.push_back(i);
    handed.outs.push_back(r.out);
  };
  calls.ended = [&handed](const BatchFileResult&) { ++handed.ended; };
  calls.lost = [&handed](size_t i, const std::string& why) {
    handed.lost.push_back(why);
    BatchFileResult r;
    r.out = "lost " + std::to_string(i);
    r.status = kBatchUnreadable;
    return r;
  };
  return calls;
}

TEST(BatchJobs, ResultsAreHandedOnInTheOrderOfTheFilesWhateverOrderTheyEndIn) {
  ScratchFolder folder("delvorin_batch_jobs");
  const std::string lastDone = folder.Path("last-done");
  Handed handed;
  // Analysis 0 waits until the last one has run: analyses 1 to 3 end before it, for sure.
  auto analyse = [&](size_t i) {
    if (i == 0)
      for (int wait = 0; wait < 1000 && !std::filesystem::exists(lastDone); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (i == 4) std::ofstream(lastDone) << "done";
    BatchFileResult r;
    r.out = "out " + std::to_string(i);
    r.err = std::string("err\0", 4) + std::to_string(i);
    return r;
  };
  RunInWorkers(5, 3, Recording(handed, analyse));
  EXPECT_EQ(handed.order, (std::vector<size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(handed.outs, (std::vector<std::string>{"out 0", "out 1", "out 2", "out 3", "out 4"}));
  EXPECT_EQ(handed.ended, 5u);
  EXPECT_TRUE(handed.lost.empty());
}

#if defined(__unix__) || defined(__APPLE__)
TEST(BatchJobs, AWorkerThatDiesCostsOnlyItsOwnFile) {
  const struct {
    void (*die)();
    const char* why;
  } cases[] = {
      {[] { std::raise(SIGKILL); }, "stopped by signal 9"},
      {[] { _exit(7); }, "ended with status 7"},
  };
  for (const auto& c : cases) {
    Handed handed;
    auto analyse = [&](size_t i) {
      if (i == 1) c.die();
      BatchFileResult r;
      r.out = "out " + std::to_string(i);
      return r;
    };
    RunInWorkers(3, 2, Recording(handed, analyse));
    EXPECT_EQ(handed.outs, (std::vector<std::string>{"out 0", "lost 1", "out 2"})) << c.why;
    ASSERT_EQ(handed.lost.size(), 1u);
    EXPECT_EQ(handed.lost[0].rfind(c.why, 0), 0u) << handed.lost[0];
  }
}
#endif

TEST(BatchJobs, AResultCrossesBetweenProcessesWholeOrNotAtAll) {
  BatchFileResult sent;
  sent.out = "{\"file\":\"a.txt\"}\n";
  sent.err = std::string("a.txt: File Read Error\0\xff\n", 25);
  sent.status = kBatchUsage;
  const std::string bytes = EncodeBatchFileResult(sent);
  const std::optional<BatchFileResult> back = DecodeBatchFileResult(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->out, sent.out);
  EXPECT_EQ(back->err, sent.err);
  EXPECT_EQ(back->status, sent.status);
  // A worker that died while sending: every cut is refused, and so are bytes past the end.
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(DecodeBatchFileResult(bytes.substr(0, cut))) << cut;
  EXPECT_FALSE(DecodeBatchFileResult(bytes + "x"));
}

TEST(BatchJobs, TheWorkersAreTheCoresUnlessToldAndNeverMoreThanTheFiles) {
  const struct {
    int requested;
    size_t files;
    int cores;
    int workers;
  } cases[] = {
      {0, 96, 2, 2},                // default: one per core
      {0, 96, 8, 8}, {0, 1, 8, 1},  // one file runs alone
      {3, 2, 2, 2},                 // no idle workers
      {5, 96, 2, 5},                // more than the cores when asked
      {1, 96, 8, 1}, {0, 0, 4, 1}, {0, 10, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BatchWorkers(c.requested, c.files, c.cores), c.workers)
        << c.requested << " " << c.files << " " << c.cores;
  EXPECT_GE(AvailableCores(), 1);
  EXPECT_LE(AvailableCores(), std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
}

}  // namespace
}  // namespace delvorin::testing
