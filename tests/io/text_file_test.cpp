/*
 * Tests the line splitter and the bounded file reader. LineCursor yields each line without its
 * end, whether LF or CR LF, and skips a leading UTF-8 byte order mark. ReadTextFile returns no
 * value for a missing file or for one longer than its size limit.
 */
#include "io/text_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "support/scratch_folder.h"

namespace delvorin {
namespace {

// Collects every line the cursor yields, copying each view into a string.
std::vector<std::string> Lines(std::string_view text) {
  LineCursor cursor(text);
  std::vector<std::string> lines;
  std::string_view line;
  while (cursor.Next(line)) lines.emplace_back(line);
  return lines;
}

TEST(LineCursor, WindowsAndUnixLineEndsAndTheByteOrderMark) {
  EXPECT_EQ(Lines("\xEF\xBB\xBFTime\tY\r\n1\t2\r\n"),
            (std::vector<std::string>{"Time\tY", "1\t2"}));
  EXPECT_EQ(Lines("a\nb"), (std::vector<std::string>{"a", "b"}));
  // A CR is dropped only before an LF or at the very end of the text, and empty lines between line
  // ends are kept.
  EXPECT_EQ(Lines("a\r\n\r\nb\r"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Lines("a\rb\n"), (std::vector<std::string>{"a\rb"}));  // a lone CR is data
  EXPECT_TRUE(Lines("").empty());
  // A lone line end gives one empty line, while empty text gives none.
  EXPECT_EQ(Lines("\n"), (std::vector<std::string>{""}));
}

TEST(ReadTextFile, RefusesMissingAndOversizedFiles) {
  const testing::ScratchFolder folder("delvorin_text_file");
  const std::filesystem::path path = folder.Path("text.txt");
  {
    FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0123456789", f);
    std::fclose(f);
  }
  EXPECT_EQ(ReadTextFile(path.string(), 100).value_or(""), "0123456789");
  // The same ten-byte file is read under a limit of 100 but refused under a limit of 9.
  EXPECT_FALSE(ReadTextFile(path.string(), 9).has_value());
  EXPECT_FALSE(ReadTextFile((path.string() + ".missing"), 100).has_value());
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace delvorin
