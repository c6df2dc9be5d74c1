// The loader's read of a file's bytes: the same bytes as the plain read, whether the file is
// small, large enough to be read in two halves at once, or no plain file at all; refused when
// missing or larger than allowed.
#include "io/file_text.h"

#include <gtest/gtest.h>

#include <string>

#include "io/text_file.h"
#include "support/scratch_folder.h"

namespace delvorin {
namespace {

// Bytes that differ from place to place (so that halves swapped or shifted would show),
// with line feeds, carriage returns and a NUL among them.
std::string Patterned(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST(ReadFileText, GivesTheFilesBytesAsThePlainReadDoes) {
  testing::ScratchFolder folder("delvorin_file_text");
  // Below, at and above the size from which two threads share the read; odd sizes split
  // their halves unevenly.
  for (size_t size : {size_t{0}, size_t{1}, size_t{4097}, (size_t{1} << 22) - 1, size_t{1} << 22,
                      (size_t{1} << 22) + 3, size_t{9} << 20}) {
    const std::string bytes = Patterned(size);
    const std::string path = folder.Write("f" + std::to_string(size), bytes);
    const std::optional<FileText> text = ReadFileText(path, size_t{1} << 30);
    ASSERT_TRUE(text.has_value()) << size;
    EXPECT_EQ(text->size(), size);
    EXPECT_TRUE(text->View() == bytes) << size;
    EXPECT_TRUE(std::string_view(*text) == ReadTextFile(path, size_t{1} << 30).value()) << size;
  }
}

TEST(ReadFileText, RefusesMissingAndOversizedFilesAndReadsDevicesPlainly) {
  testing::ScratchFolder folder("delvorin_file_text");
  const std::string path = folder.Write("ten.txt", "0123456789");
  EXPECT_EQ(ReadFileText(path, 10).value().View(), "0123456789");
  EXPECT_FALSE(ReadFileText(path, 9).has_value());
  EXPECT_FALSE(ReadFileText(path + ".missing", 100).has_value());
  // A device is no plain file: the plain read follows it to its end.
  const std::optional<FileText> empty = ReadFileText("/dev/null", 100);
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->size(), 0u);
}

}  // namespace
}  // namespace delvorin
