// The data file's size and checksum in the method file: the CRC-32 they are made with, the
// two lines written under "Data file:" only, read back, and compared with the file a method
// loads: other data under the same name are told, an earlier method reads as before.
#include <gtest/gtest.h>

#include <string>

#include "core/analysis.h"
#include "io/data_file_stamp.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "io/method_test_support.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

TEST(DataFileStamp, Crc32OfKnownTextsAndInPieces) {
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the check value of CRC-32/ISO-HDLC
  EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  EXPECT_EQ(Crc32("56789", Crc32("1234")), 0xCBF43926u);
}

// The checksum taken eight bytes a step, and 64 and 16 bytes a step by carry-less
// multiplication where the processor has it, against the byte-at-a-time definition, for
// every length and alignment around those steps (the folded runs of one, two and several
// 64-byte blocks with each remainder), whole and split in two pieces.
TEST(DataFileStamp, Crc32TakenInStepsIsTheBytewiseCrc) {
  const auto bytewise = [](std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
      crc ^= static_cast<unsigned char>(ch);
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
  };
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>((i * 151 + 7) & 0xFF);
  for (size_t start = 0; start < 8; ++start) {
    for (size_t length = 0; start + length <= text.size(); ++length) {
      const std::string_view bytes = std::string_view(text).substr(start, length);
      const uint32_t expected = bytewise(bytes);
      EXPECT_EQ(Crc32(bytes), expected) << start << " " << length;
      const size_t half = length / 2;
      EXPECT_EQ(Crc32(bytes.substr(half), Crc32(bytes.substr(0, half))), expected)
          << start << " " << length;
    }
  }
}

TEST(DataFileStamp, FileStampAndItsTexts) {
  ScratchFolder folder("data_file_stamp");
  // Longer than one piece of the read, so that the pieces are chained.
  const std::string bytes = std::string(70000, 'x') + "\r\n\x1a end";
  const DataFileStamp stamp = StampOfFile(folder.Write("run.txt", bytes));
  ASSERT_TRUE(stamp.Known);
  EXPECT_EQ(stamp.Size, bytes.size());
  EXPECT_EQ(stamp.Checksum, Crc32(bytes));
  EXPECT_FALSE(StampOfFile(folder.Path("missing.txt")).Known);

  uint64_t size = 0;
  uint32_t checksum = 0;
  EXPECT_EQ(StampChecksumText(DataFileStamp{true, 1, 0x0A1B2C3Du}), "0A1B2C3D");
  ASSERT_TRUE(ReadStampSize(StampSizeText(stamp), size));
  ASSERT_TRUE(ReadStampChecksum(StampChecksumText(stamp), checksum));
  EXPECT_EQ(size, stamp.Size);
  EXPECT_EQ(checksum, stamp.Checksum);
  for (const char* bad : {"", "12G", "-1", "1 2", "123456789"}) {
    EXPECT_FALSE(ReadStampChecksum(bad, checksum)) << bad;
  }
  for (const char* bad : {"", "12G", "-1", "1 2", "0x10"}) {
    EXPECT_FALSE(ReadStampSize(bad, size)) << bad;
  }
}

// Two injections on flow cells 1 and 2, three points each.
std::string SmallRun(const char* last = "5") {
  std::string text;
  for (int cycle = 1; cycle <= 2; ++cycle)
    for (int fc = 1; fc <= 2; ++fc) {
      const std::string title = "081208a Fc=" + std::to_string(fc) + " - " + std::to_string(cycle);
      text += (text.empty() ? "" : "\t") + title + "_X\t" + title + "_Y";
    }
  return text + "\n0\t1\t0\t2\t0\t3\t0\t4\n1\t1.5\t1\t2.5\t1\t3.5\t1\t4.5\n2\t2\t2\t3\t2\t4\t2\t" +
         last + "\n";
}

class MethodDataCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { a.Reset(); }
  std::string Saved() { return WithoutSavingTime(MethodFileBytes(a, "")); }
  // The method as saved again beside the first (its data path written relative to it).
  std::string SavedBeside(const std::string& method) {
    const std::string again = method + ".again.dlv";
    EXPECT_TRUE(SaveMethodFile(a, again));
    return FileBytes(again);
  }
  bool HasCheck(const std::string& text) {
    return text.find("File size: ") != std::string::npos ||
           text.find("File checksum: ") != std::string::npos;
  }

  ScratchFolder folder{"method_data_check"};
  RecordingHost host;
  Analysis a{host};
};

TEST_F(MethodDataCheckTest, WrittenUnderTheDataFileLineOnly) {
  EXPECT_FALSE(HasCheck(Saved()));  // no data
  const std::string run = folder.Write("small.txt", SmallRun());
  ASSERT_TRUE(LoadChosenFile(a, run));
  const DataFileStamp stamp = StampOfFile(run);
  const std::string text = Saved();
  EXPECT_NE(text.find("Data file: " + run + "\nFile size: " + StampSizeText(stamp) +
                      "\nFile checksum: " + StampChecksumText(stamp) + "\n"),
            std::string::npos)
      << text;
  // Saved with the data inside (as text or as the binary block): the curves are their own
  // check, and the method names their file only as their source.
  a.Save.SaveAssociatedData = true;
  a.Save.DataAsText = true;
  EXPECT_FALSE(HasCheck(Saved()));
  a.Save.DataAsText = false;
  EXPECT_FALSE(HasCheck(Saved()));
}

TEST_F(MethodDataCheckTest, RoundTripAndOtherDataUnderTheSameName) {
  const std::string run = folder.Write("small.txt", SmallRun());
  ASSERT_TRUE(LoadChosenFile(a, run));
  const std::string method = folder.Path("m.dlv");
  ASSERT_TRUE(SaveMethodFile(a, method));
  const std::string saved = WithoutSavingTime(FileBytes(method));

  struct Case {
    const char* what;
    std::string data;
    bool told;
  };
  const Case cases[] = {
      {"the same data", SmallRun(), false},
      {"other data of the same size", SmallRun("6"), true},
      {"other data of another size", SmallRun("6.5"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("small.txt", c.data);
    host.messages.clear();
    a.Reset();
    a.Load.LoadAssociatedData = true;
    ASSERT_TRUE(LoadChosenFile(a, method));
    ASSERT_TRUE(a.DataLoaded);
    ASSERT_EQ(host.messages.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(host.messages[0].caption, "Load Method");
      EXPECT_EQ(host.messages[0].text, "The data file\n" + run +
                                           "\nis not the file this method was saved with: its "
                                           "size or checksum differs.");
    }
    // Saved again, the method is what it was, or it vouches for the file it holds now.
    if (c.told)
      EXPECT_NE(Saved().find("File checksum: " + StampChecksumText(StampOfFile(run))),
                std::string::npos);
    else
      EXPECT_EQ(WithoutSavingTime(SavedBeside(method)), saved);
  }
}

TEST_F(MethodDataCheckTest, AnEarlierMethodReadsAsBefore) {
  const std::string run = folder.Write("small.txt", SmallRun("6"));
  const std::string method =
      folder.Write("m.dlv", "Delvorin 2.00 Method File\n12:00:00  01/02/2026\n\nData file: " + run +
                                "\n\nZero: 0\t1\n\n");
  a.Load.LoadAssociatedData = true;
  ASSERT_TRUE(LoadChosenFile(a, method));
  EXPECT_TRUE(a.DataLoaded);
  EXPECT_TRUE(host.messages.empty());
  // A damaged check line is a line that could not be read, not a changed file.
  const std::string damaged =
      folder.Write("d.dlv", "Delvorin 2.00 Method File\n12:00:00  01/02/2026\n\nData file: " + run +
                                "\nFile size: many\nFile checksum: 0\n\n");
  host.messages.clear();
  a.Reset();
  a.Load.LoadAssociatedData = true;
  ASSERT_TRUE(LoadChosenFile(a, damaged));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].text.find("could not be read"), std::string::npos);
  EXPECT_NE(host.messages[0].text.find("File size: many"), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
