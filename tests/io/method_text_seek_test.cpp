// The line cursor of method file reading: line numbers after lines are put back, and the
// "%d" fields the readers share.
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

TEST(MethodTextSeek, IntFieldsReadAsPercentD) {
  struct Case {
    std::string_view text;
    bool read;
    int value;
    size_t end;
  };
  for (const Case c :
       {Case{"12", true, 12, 2}, Case{"  -3 x", true, -3, 4}, Case{"\t+7\t", true, 7, 3},
        Case{"4abc", true, 4, 1}, Case{"", false, 0, 0}, Case{"x1", false, 0, 0},
        Case{"-", false, 0, 0}, Case{"2147483647", true, 2147483647, 10},
        Case{"-2147483648", true, -2147483647 - 1, 11}, Case{"2147483648", false, 0, 0},
        Case{"99999999999999999999999", false, 0, 0}}) {
    int value = 0;
    size_t end = 0;
    EXPECT_EQ(ReadIntField(c.text, value, &end), c.read) << c.text;
    if (!c.read) continue;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

}  // namespace
}  // namespace delvorin
