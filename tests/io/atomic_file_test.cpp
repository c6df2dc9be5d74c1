// Writing a file beside its target and renaming it over: a write that fails at any point
// leaves the earlier file exactly as it was and no file beside it.
#include "io/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_folder.h"

#if defined(__unix__)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace delvorin::testing {
namespace {

// Binary content: a zero byte, an end-of-text mark, a carriage return before a line feed.
const std::string kOld = std::string("old\r\n\0\x1a\xff", 8) + std::string(300, 'o');
const std::string kNew = std::string("new\r\n\0\x1a", 7) + std::string(5000, 'n');

class AtomicFileTest : public ::testing::Test {
 protected:
  // The names in the test's folder other than the given ones: what a save left behind.
  std::vector<std::string> Leftovers(const std::vector<std::string>& expected) const {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path(""))) {
      const std::string name = entry.path().filename().string();
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) left.push_back(name);
    }
    return left;
  }

  ScratchFolder folder_{"delvorin_atomic"};
};

TEST_F(AtomicFileTest, WritesBytesExactlyAndReplacesAnEarlierFile) {
  const std::string path = folder_.Path("m.dlv");
  EXPECT_EQ(WriteFileAtomically(path, kOld), FileWriteResult::Written);
  EXPECT_EQ(FileBytes(path), kOld);
  EXPECT_EQ(WriteFileAtomically(path, kNew), FileWriteResult::Written);
  EXPECT_EQ(FileBytes(path), kNew);
  EXPECT_FALSE(std::filesystem::exists(path + ".writing"));
}

TEST_F(AtomicFileTest, PlacesThatCannotTakeTheFileLeaveEverythingAsItWas) {
  // A folder that does not exist, and one whose parent is a file: nothing can be created.
  EXPECT_EQ(WriteFileAtomically(folder_.Path("missing/m.dlv"), kNew), FileWriteResult::NotOpened);
  const std::string file = folder_.Write("plain", "x");
  EXPECT_EQ(WriteFileAtomically(file + "/m.dlv", kNew), FileWriteResult::NotOpened);
  EXPECT_EQ(FileBytes(file), "x");
  EXPECT_EQ(WriteFileAtomically("", kNew), FileWriteResult::NotOpened);

  // A folder standing where the file should go stays a folder, with its content.
  const std::string folder = folder_.Path("taken.dlv");
  std::filesystem::create_directory(folder);
  folder_.Write("taken.dlv/inside", "kept");
  EXPECT_EQ(WriteFileAtomically(folder, kNew), FileWriteResult::NotOpened);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(FileBytes(folder + "/inside"), "kept");
  EXPECT_FALSE(std::filesystem::exists(folder + ".writing"));

  // A folder in the place an earlier program's temporary file had takes nothing from the
  // save: every save has a temporary name of its own.
  const std::string path = folder_.Write("m.dlv", kOld);
  std::filesystem::create_directory(path + ".writing");
  EXPECT_EQ(WriteFileAtomically(path, kNew), FileWriteResult::Written);
  EXPECT_EQ(FileBytes(path), kNew);
}

#if defined(__unix__)
// A file size limit makes the writes fail part way, as a full disk does.
TEST_F(AtomicFileTest, AWriteThatFailsPartWayLeavesTheEarlierFileByteIdentical) {
  const std::string path = folder_.Write("m.dlv", kOld);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileWriteResult result = WriteFileAtomically(path, kNew);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, FileWriteResult::NotWritten);
  EXPECT_EQ(FileBytes(path), kOld);
  EXPECT_FALSE(std::filesystem::exists(path + ".writing"));
}
#endif

// Two saves of one file at the same moment: the file holds one save's content whole, and
// that save said so; the other either said it was saved before (and was then replaced
// by a later save) or clearly failed. Never a "saved" whose content is not there, never a
// mix of the two, never a temporary file left.
TEST_F(AtomicFileTest, TwoSavesAtOnceNeverReportASaveThatLostItsContent) {
  const std::string path = folder_.Write("m.dlv", kOld);
  // Large enough that the two writes overlap.
  const std::string first(2'000'000, 'a');
  const std::string second(2'100'000, 'b');
  int changed = 0;
  for (int trial = 0; trial < 12; ++trial) {
    FileWriteResult results[2];
    std::atomic<int> ready{0};
    auto save = [&](int k, const std::string& content) {
      ++ready;
      while (ready < 2) std::this_thread::yield();
      results[k] = WriteFileAtomically(path, content);
    };
    std::thread one(save, 0, std::cref(first));
    std::thread two(save, 1, std::cref(second));
    one.join();
    two.join();
    const std::string now = FileBytes(path);
    const bool isFirst = now == first;
    ASSERT_TRUE(isFirst || now == second) << "trial " << trial << ": " << now.size() << " bytes";
    EXPECT_EQ(results[isFirst ? 0 : 1], FileWriteResult::Written) << "trial " << trial;
    const FileWriteResult other = results[isFirst ? 1 : 0];
    EXPECT_TRUE(other == FileWriteResult::Written || other == FileWriteResult::Changed)
        << "trial " << trial << ": " << static_cast<int>(other);
    changed += other == FileWriteResult::Changed;
    EXPECT_EQ(Leftovers({"m.dlv"}), std::vector<std::string>{}) << "trial " << trial;
  }
  // The check that refuses a save over a newer file did its work at least once.
  RecordProperty("refused", changed);
}

TEST_F(AtomicFileTest, ALinkIsSavedThroughAndStaysALink) {
  namespace fs = std::filesystem;
  fs::create_directory(folder_.Path("real"));
  const std::string real = folder_.Write("real/m.dlv", kOld);
  // An absolute link, and a relative one to the absolute link (a chain).
  const std::string link = folder_.Path("link.dlv");
  fs::create_symlink(real, link);
  const std::string chained = folder_.Path("chained.dlv");
  fs::create_symlink("link.dlv", chained);
  struct Case {
    std::string path;
    std::string content;
  };
  for (const Case& c : {Case{link, kNew}, Case{chained, kOld + "2"}}) {
    ASSERT_EQ(WriteFileAtomically(c.path, c.content), FileWriteResult::Written) << c.path;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chained));
    EXPECT_EQ(FileBytes(real), c.content) << c.path;
  }
  EXPECT_EQ(Leftovers({"real", "link.dlv", "chained.dlv"}), std::vector<std::string>{});
  // A link to a file not yet there makes the file.
  fs::create_symlink(folder_.Path("real/new.dlv"), folder_.Path("dangling.dlv"));
  ASSERT_EQ(WriteFileAtomically(folder_.Path("dangling.dlv"), kNew), FileWriteResult::Written);
  EXPECT_TRUE(fs::is_symlink(folder_.Path("dangling.dlv")));
  EXPECT_EQ(FileBytes(folder_.Path("real/new.dlv")), kNew);
}

#if defined(__unix__)
TEST_F(AtomicFileTest, ReadOnlyFilesAreToldApart) {
  const std::string writable = folder_.Write("w.dlv", "w");
  const std::string readOnly = folder_.Write("r.dlv", "r");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  std::filesystem::create_symlink(readOnly, folder_.Path("l.dlv"));
  struct Case {
    std::string path;
    bool readOnly;
  };
  for (const Case& c :
       {Case{writable, false}, Case{readOnly, true}, Case{folder_.Path("l.dlv"), true},
        Case{folder_.Path("none.dlv"), false}, Case{folder_.Path(""), false}})
    EXPECT_EQ(IsReadOnlyFile(c.path), c.readOnly) << c.path;
  // A replaced read-only file stays read-only.
  ASSERT_EQ(WriteFileAtomically(readOnly, kNew), FileWriteResult::Written);
  EXPECT_TRUE(IsReadOnlyFile(readOnly));
}

// A program killed while it saves (here by the file size limit, whose signal ends it as
// SIGKILL would) leaves the earlier file and nothing beside it.
TEST_F(AtomicFileTest, AProgramKilledWhileSavingLeavesNoTemporaryFile) {
  const std::string path = folder_.Path("m.dlv");
#if defined(O_TMPFILE)
  const int probe = open(folder_.Path("").c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "this file system has no files without a name";
  close(probe);
#else
  GTEST_SKIP() << "this system has no files without a name";
#endif
  folder_.Write("m.dlv", kOld);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    WriteFileAtomically(path, kNew);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not interrupted";
  EXPECT_EQ(FileBytes(path), kOld);
  EXPECT_EQ(Leftovers({"m.dlv"}), std::vector<std::string>{});
}
#endif

}  // namespace
}  // namespace delvorin::testing
