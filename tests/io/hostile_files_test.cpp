// Files from outside are hostile: every text reader refuses a damaged, truncated or binary
// file with its own message (and nothing else), never claims memory the file cannot fill,
// and what it does read is made of finite numbers. The inputs in tests/data/fuzz are ones
// the fuzzer (fuzz/text_readers_fuzz.cpp) or its contract checks caught.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "io/format_detection.h"
#include "io/reader_fixture.h"
#include "io/text_dispatch.h"
#include "io/text_file.h"
#include "io/text_readers.h"

namespace delvorin::testing {
namespace {

using namespace std::string_view_literals;

using TextReader = std::function<bool(std::string_view, ReadContext&)>;

struct NamedReader {
  const char* name;
  TextReader read;
};

std::vector<NamedReader> AllReaders() {
  return {
      {"bare", ReadBarePairsText},
      {"headed", ReadHeadedPairsText},
      {"titled",
       [](std::string_view t, ReadContext& c) {
         size_t position = 0;
         return ReadTitledPairs(t, position, c);
       }},
      {"two-cell", ReadTwoCellPairsText},
      {"version 3", ReadVersion3TableText},
      {"keyed", ReadKeyedTableText},
      {"multi-channel",
       [](std::string_view t, ReadContext& c) { return ReadMultiChannelTableText(t, 3, c); }},
      {"roi", ReadRoiBlocksText},
  };
}

using HostileFiles = ReaderTest;

TEST_F(HostileFiles, EveryReaderRefusesBinaryEmptyAndTruncatedFiles) {
  const std::string_view inputs[] = {
      ""sv, "\n"sv, "\x00\x01\x02\x03\n\n\n"sv,
      "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x3E\x00\x03\x00\xFE\xFF\n\n"sv,  // a compound
                                                                                 // document
      "\xFF\xFE"
      "T\0i\0m\0e\0\t\0Y\0\n\0"
      "1\0\t\0"
      "2\0\n\0"sv,                                 // UTF-16 text
      "Vers 3.41 Data\nConc1\t1e-7\nTime1\tDa"sv,  // cut inside the title row
      "Time\tROI1\tROI2"sv,                        // a title and nothing else
  };
  for (const NamedReader& reader : AllReaders()) {
    for (const std::string_view input : inputs) {
      SCOPED_TRACE(std::string(reader.name) + ": " + std::to_string(input.size()) + " bytes");
      host.messages.clear();
      PreloadOneCurve();
      EXPECT_FALSE(reader.read(input, context));
      EXPECT_EQ(host.messages.size(), 1u);
      EXPECT_TRUE(PreloadIntact());  // refused before the loaded data were touched
    }
  }
}

TEST_F(HostileFiles, TablesClaimingMoreThanTheFileCanHoldAreRefusedBeforeAllocating) {
  // 3 000 columns and 3 000 lines in 9 kB: 4.5 million points of nothing.
  const std::string tabs(3000, '\t');
  const std::string feeds(3000, '\n');
  const std::string roiLines = [] {
    std::string lines;
    for (int i = 0; i < 3000; ++i) lines += "1\n\r";
    return lines;
  }();
  const std::vector<std::pair<const char*, std::string>> claims = {
      {"bare", "1" + tabs + "\n" + feeds},
      {"headed", "T" + tabs + "\n" + feeds},
      {"titled", "Fc=1 - 1" + tabs + "\n" + feeds},
      {"two-cell", "_Data" + tabs + "\n" + feeds},
      {"version 3", "Version 3\n\n\nT" + tabs + "\n" + feeds},
      {"keyed", "Vers 3.41\nTime" + tabs.substr(1) + "X\n" + feeds},
      {"multi-channel", "Vers 3.43\nTime" + std::string(1500, '\t') + "T" +
                            [] {
                              std::string t;
                              for (int i = 0; i < 1500; ++i) t += "\tT";
                              return t;
                            }() +
                            "\n" + feeds},
      {"roi", "Beta 2\n\rTime\tROI" + tabs + "\n\r" + roiLines},
  };
  const std::vector<NamedReader> readers = AllReaders();
  for (size_t r = 0; r < readers.size(); ++r) {
    SCOPED_TRACE(readers[r].name);
    ASSERT_STREQ(claims[r].first, readers[r].name);
    host.messages.clear();
    PreloadOneCurve();
    EXPECT_FALSE(readers[r].read(claims[r].second, context));
    EXPECT_EQ(OnlyMessage(), "Unreadable format");
    EXPECT_TRUE(PreloadIntact());
  }
}

TEST_F(HostileFiles, TheTitledStreamFormRefusesPositionsOffTheText) {
  const std::string text = "Fc=1 - 1_X\tFc=1 - 1_Y\n0\t1\n1\t2\n";
  for (size_t position : {text.size(), text.size() + 1, size_t{1} << 40}) {
    SCOPED_TRACE(position);
    host.messages.clear();
    PreloadOneCurve();
    EXPECT_FALSE(ReadTitledPairs(text, position, context));
    EXPECT_EQ(OnlyMessage(), "Unreadable format");
    EXPECT_TRUE(PreloadIntact());
  }
  // From inside the first title the rest of that line is the title line.
  size_t position = 3;
  ASSERT_TRUE(ReadTitledPairs(text, position, context));
  EXPECT_EQ(position, text.size());
  EXPECT_EQ(Points(0), (PointList{{0, 1}, {1, 2}}));
}

// Fuzz finds, read the way the loader reads them.
std::string FuzzCase(const std::string& name) {
  return ReadTextFile(std::string(DELVORIN_TEST_DATA) + "/fuzz/" + name, size_t{1} << 20)
      .value_or("");
}

TEST_F(HostileFiles, RoiReadingsThatAreNotFiniteGiveNoPoints) {
  // "inf" and "nan" convert as numbers, and a time of 1e308 minutes overflows in seconds;
  // a point made of them would poison every later stage.
  const std::string text = FuzzCase("roi_infinite_readings.txt");
  ASSERT_EQ(ChooseReader(text.substr(0, text.find('\n'))).kind, ReaderKind::RoiBlocks);
  ASSERT_TRUE(ReadRoiBlocksText(text, context));
  ASSERT_EQ(store.Raw().CurveCount, 2);
  EXPECT_EQ(Points(0), (PointList{{180, 1}}));
  EXPECT_EQ(Points(1), (PointList{{60, 7}, {180, 2}}));
}

}  // namespace
}  // namespace delvorin::testing
