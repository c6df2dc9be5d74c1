// Scratch folders are unique per folder made, not per test name, so that two checkouts (or
// two runs of one program) testing at once never write into each other's files.
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace delvorin {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, TwoFoldersOfOneTestAreApartAndGoneAfterwards) {
  fs::path first, second;
  {
    const testing::ScratchFolder a("delvorin_scratch");
    const testing::ScratchFolder b("delvorin_scratch");
    first = a.Path("");
    second = b.Path("");
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::is_directory(first));
    EXPECT_TRUE(fs::is_directory(second));
    a.Write("same.txt", "a");
    b.Write("same.txt", "b");
    EXPECT_EQ(testing::FileBytes(a.Path("same.txt")), "a");
    EXPECT_EQ(testing::FileBytes(b.Path("same.txt")), "b");
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

}  // namespace
}  // namespace delvorin
