/*
 * Checks that ChooseReader picks a reader kind and a channel mask from a file's first line alone.
 * A table pairs each sample line with the kind and mask it should give, and one loop checks them
 * all.
 */
#include "io/format_detection.h"

#include <gtest/gtest.h>

#include <string>

namespace delvorin {
namespace {

// One row of the table: a first line, the reader kind it must choose, and the channel mask
// expected with it (0 wherever no mask applies).
struct Case {
  std::string line;
  ReaderKind kind;
  int mask;
};

TEST(ChooseReader, FirstLineTable) {
  // Built with an explicit length of 12, the eight leading bytes followed by "rest", so the string
  // holds exactly those bytes.
  const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", 12);
  const Case cases[] = {
      {"Delvorin 2.00 Method File", ReaderKind::MethodFile, 0},
      {"Version 3", ReaderKind::Version3Table, 0},
      {"Vers 3.2 Data", ReaderKind::KeyedTable, 0},
      {"Vers 3.41 Data", ReaderKind::KeyedTable, 0},  // 1 has only one channel bit
      {"Vers 3.43 Data Simulation", ReaderKind::MultiChannelTable, 3},
      {"Vers 3.37", ReaderKind::MultiChannelTable, 7},
      {"Vers 3.38", ReaderKind::KeyedTable, 0},  // 8 is beyond the channel bits
      {"Vers 3.4", ReaderKind::KeyedTable, 0},   // no position 8 at all
      {"Vers 3.44", ReaderKind::KeyedTable, 0},
      {"Vers 3.3.3", ReaderKind::KeyedTable, 0},  // position 8 is no digit
      {compound, ReaderKind::InstrumentResultFile, 0},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", ReaderKind::NumberedXmlFiles, 0},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", ReaderKind::NumberedXmlFiles, 0},
      {" <?xml", ReaderKind::HeadedPairs, 0},
      {"Beta 2.1 ROI", ReaderKind::RoiBlocks, 0},
      {"_Data\t1", ReaderKind::TwoCellPairs, 0},
      {"Time\tFc=1 Resp", ReaderKind::TitledPairs, 0},
      {"X\tFC2", ReaderKind::TitledPairs, 0},
      {"Time\tResponse", ReaderKind::HeadedPairs, 0},
      {"1.5E-3\t-2.0e+1\r", ReaderKind::BarePairs, 0},
      {"", ReaderKind::BarePairs, 0},
      {"V", ReaderKind::HeadedPairs, 0},
  };
  for (const Case& c : cases) {
    const ReaderChoice choice = ChooseReader(c.line);
    // The line itself is streamed on failure, so a failing row names itself.
    EXPECT_EQ(choice.kind, c.kind) << c.line;
    EXPECT_EQ(choice.channelMask, c.mask) << c.line;
  }
}

}  // namespace
}  // namespace delvorin
