// What a method save may replace: never a file that is not a method file (the data just
// loaded), a read-only method file only when the user agrees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "core/analysis.h"
#include "io/method_file.h"
#include "io/method_save_target.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Checks that SaveMethodFile writes only over a path that is absent, empty or already starts with
// a method file header. A data table, a foreign binary or a named pipe is refused with one "Save
// Error" message, and the target is left as it was. A second test makes the target read-only: the
// host is asked once and its answer decides the save, while Save.ReplaceReadOnly saves without
// asking.
constexpr const char* kMethod = "Delvorin 2.00 Method File\n12:00  1/1/26\n\nShowAll: 0\n";
constexpr const char* kTable = "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n";

class MethodSaveTargetTest : public ::testing::Test {
 protected:
  void SetUp() override { a.Reset(); }
  ScratchFolder folder_{"delvorin_save_target"};
  RecordingHost host;
  Analysis a{host};
};

TEST_F(MethodSaveTargetTest, OnlyAMethodFileOrNothingMayBeReplaced) {
  // The pipe exists before the loop, so its case meets a file that is there but not a regular
  // file; the fifo check after the loop shows the save left it in place.
  mkfifo(folder_.Path("pipe.dlv").c_str(), 0600);
  struct Case {
    std::string name;
    const char* content;  // nullptr: nothing written (the file exists or not as set up)
    bool mayReplace;
  };
  const Case cases[] = {
      {"new.dlv", nullptr, true},   {"m.dlv", kMethod, true},
      {"empty.dlv", "", true},      {"run.txt", kTable, false},
      {"run.dlv", kTable, false},   {"binary.dlv", "\xD0\xCF\x11\xE0rest", false},
      {"pipe.dlv", nullptr, false},
  };
  for (const Case& c : cases) {
    // With no content, new.dlv stays absent and pipe.dlv is the fifo made above.
    const std::string path = c.content ? folder_.Write(c.name, c.content) : folder_.Path(c.name);
    host.messages.clear();
    EXPECT_EQ(SaveMethodFile(a, path), c.mayReplace) << c.name;
    if (c.mayReplace) {
      // rfind at position 0 is a prefix test: a replaced file must begin with the header line.
      EXPECT_EQ(FileBytes(path).rfind("Delvorin 2.00 Method File\n", 0), 0u) << c.name;
      continue;
    }
    if (c.content) {
      EXPECT_EQ(FileBytes(path), c.content) << c.name;
    }
    ASSERT_EQ(host.messages.size(), 1u) << c.name;
    EXPECT_EQ(host.messages[0].caption, "Save Error");
    EXPECT_NE(host.messages[0].text.find("\"" + c.name + "\" is not a method file"),
              std::string::npos)
        << host.messages[0].text;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(folder_.Path("pipe.dlv")));
}

TEST_F(MethodSaveTargetTest, AReadOnlyMethodIsReplacedOnlyWhenTheUserAgrees) {
  const std::string path = folder_.Path("ro.dlv");
  struct Case {
    bool answer;
    bool force;
    bool saved;
    size_t questions;
  };
  for (const Case& c :
       {Case{false, false, false, 1}, Case{true, false, true, 1}, Case{false, true, true, 0}}) {
    // Write access comes back first, so each round can rewrite the file the previous round left at
    // 0444.
    chmod(path.c_str(), 0644);
    folder_.Write("ro.dlv", kMethod);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    host.questions.clear();
    // In the forced case no question is asked, so this answer goes unused.
    host.answers = {c.answer};
    a.Save.ReplaceReadOnly = c.force;
    EXPECT_EQ(SaveMethodFile(a, path), c.saved);
    EXPECT_EQ(host.questions.size(), c.questions);
    if (!host.questions.empty()) {
      EXPECT_NE(host.questions[0].find("\"ro.dlv\" is read-only"), std::string::npos);
    }
    EXPECT_EQ(FileBytes(path) == kMethod, !c.saved);
  }
}

}  // namespace
}  // namespace delvorin::testing
