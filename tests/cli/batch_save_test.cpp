// --save never replaces what is not a method file, and a read-only method file only with
// --force; either refusal ends the run with the usage status and leaves the file alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "cli/batch.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// The same single-curve titled run as the other batch tests.
constexpr const char* kSaveRun =
    "081208a Fc=1 - 4_X\t081208a Fc=1 - 4_Y\r\n0\t1\r\n1\t2\r\n2\t3\r\n";
// The method file text used here: a header line, a time and date line, a blank line and one
// setting.
constexpr const char* kMethod = "Delvorin 2.00 Method File\n12:00  1/1/26\n\nShowAll: 0\n";

TEST(BatchSave, TheDataJustLoadedAreNeverReplacedByTheMethod) {
  ScratchFolder folder{"delvorin_batch_save"};
  const std::string run = folder.Write("run.txt", kSaveRun);
  std::ostringstream out, err;
  // The loaded data file is named as the --save target. It is refused, and its bytes are compared
  // to show it was not touched.
  EXPECT_EQ(RunBatch({run, "--save", run}, out, err), kBatchUsage);
  EXPECT_EQ(FileBytes(run), kSaveRun);
  EXPECT_NE(err.str().find("\"run.txt\" is not a method file"), std::string::npos) << err.str();
}

TEST(BatchSave, AReadOnlyMethodIsReplacedOnlyWithForce) {
  ScratchFolder folder{"delvorin_batch_save"};
  const std::string run = folder.Write("run.txt", kSaveRun);
  const std::string method = folder.Write("m.dlv", kMethod);
  // Makes the method file read-only (0444) for every user.
  ASSERT_EQ(chmod(method.c_str(), 0444), 0);
  struct Case {
    bool force;
    int status;
  };
  // The unforced case runs first, while the file still holds kMethod. The forced run then replaces
  // it, so reversing the order would break the unforced check.
  for (const Case& c : {Case{false, kBatchUsage}, Case{true, kBatchOk}}) {
    std::ostringstream out, err;
    std::vector<std::string> args{run, "--save", method};
    if (c.force) args.push_back("--force");
    EXPECT_EQ(RunBatch(args, out, err), c.status) << err.str();
    // The bytes match kMethod exactly when --force was not given.
    EXPECT_EQ(FileBytes(method) == kMethod, !c.force);
    if (!c.force) {
      EXPECT_NE(err.str().find("read-only"), std::string::npos) << err.str();
    }
  }
  std::ostringstream out, err;
  // --force without --save is a usage error.
  EXPECT_EQ(RunBatch({run, "--force"}, out, err), kBatchUsage);
  EXPECT_NE(err.str().find("--force goes with --save"), std::string::npos) << err.str();
  // --help lists the --force option.
  EXPECT_EQ(RunBatch({"--help"}, out, err), kBatchOk);
  EXPECT_NE(out.str().find("--force"), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
