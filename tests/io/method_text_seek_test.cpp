// The line cursor of method file reading: line numbers after lines are put back.
#include <gtest/gtest.h>

#include <string_view>

#include "io/method_text.h"

namespace delvorin {
namespace {

TEST(MethodTextSeek, LineNumbersFollowTheLinesPutBack) {
  for (const std::string_view text : {"a\nb\r\nc", "a\nb\r\nc\n"}) {
    MethodText lines(text);
    std::string_view line;
    ASSERT_TRUE(lines.NextLine(line));
    const size_t second = lines.Position();
    ASSERT_TRUE(lines.NextLine(line));
    EXPECT_EQ(line, "b");
    ASSERT_TRUE(lines.NextLine(line));
    EXPECT_EQ(line, "c");
    EXPECT_EQ(lines.LineNumber(), 3);
    lines.Seek(second);
    ASSERT_TRUE(lines.NextLine(line));
    EXPECT_EQ(line, "b");
    EXPECT_EQ(lines.LineNumber(), 2) << text;
    lines.Seek(0);
    lines.Seek(text.size() + 10);  // clamped to the end
    EXPECT_TRUE(lines.AtEnd());
    lines.Seek(second);
    ASSERT_TRUE(lines.NextLine(line));
    EXPECT_EQ(lines.LineNumber(), 2) << text;
  }
}

}  // namespace
}  // namespace delvorin
