// A file larger than the loader takes is refused in words that say so, with the limit,
// rather than as a file that could not be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/analysis.h"
#include "io/file_text.h"
#include "io/load_data_file.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

TEST(LoadTooLarge, AFileOverTheLimitIsToldAsTooLargeWithTheLimit) {
  ScratchFolder folder{"delvorin_too_large"};
  struct Case {
    std::string name, firstLines, caption;
  };
  const Case cases[] = {
      {"run.txt", "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n", "File Read Error"},
      {"m.dlv", "Delvorin 2.00 Method File\n12:00  1/1/26\n\n", "File Load Error"},
  };
  for (const Case& c : cases) {
    const std::string path = folder.Write(c.name, c.firstLines);
    // A sparse file: nothing of it is ever read.
    std::filesystem::resize_file(path, (std::uintmax_t{1} << 30) + 1);
    RecordingHost host;
    Analysis a(host);
    a.Reset();
    EXPECT_FALSE(LoadDataFile(a, path, true)) << c.name;
    ASSERT_EQ(host.messages.size(), 1u) << c.name;
    EXPECT_EQ(host.messages[0].caption, c.caption);
    EXPECT_EQ(host.messages[0].text,
              "The file is too large to load: 1073741825 bytes; files of up to 1 GiB "
              "(1073741824 bytes) can be loaded");
  }
  EXPECT_EQ(TooLargeText(folder.Path("missing"), 1), "");
  EXPECT_EQ(TooLargeText(folder.Write("small", "12345"), 5), "");
  EXPECT_EQ(TooLargeText(folder.Write("six", "123456"), std::size_t{3} << 20), "");
}

}  // namespace
}  // namespace delvorin::testing
