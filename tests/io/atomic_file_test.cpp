// Writing a file beside its target and renaming it over: a write that fails at any point
// leaves the earlier file exactly as it was and no file beside it.
#include "io/atomic_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch_folder.h"

#if defined(__unix__)
#include <sys/resource.h>
#endif

namespace delvorin::testing {
namespace {

// Binary content: a zero byte, an end-of-text mark, a carriage return before a line feed.
const std::string kOld = std::string("old\r\n\0\x1a\xff", 8) + std::string(300, 'o');
const std::string kNew = std::string("new\r\n\0\x1a", 7) + std::string(5000, 'n');

class AtomicFileTest : public ::testing::Test {
 protected:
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

  // The place beside the file is taken by a folder: the earlier file is untouched.
  const std::string path = folder_.Write("m.dlv", kOld);
  std::filesystem::create_directory(path + ".writing");
  EXPECT_EQ(WriteFileAtomically(path, kNew), FileWriteResult::NotOpened);
  EXPECT_EQ(FileBytes(path), kOld);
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

}  // namespace
}  // namespace delvorin::testing
