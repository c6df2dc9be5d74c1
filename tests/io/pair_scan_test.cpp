#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "fit/number_text.h"
#include "io/text_scan.h"
#include "io/value_row.h"

namespace delvorin::textscan {
namespace {

struct PairCase {
  const char* pair;
  bool point;
  double x;
  double y;
  int32_t flag;
};

TEST(ScanPair, ReadsPointsFlagsAndRefusesIncompletePairs) {
  const PairCase cases[] = {
      {"12.5\t0.31", true, 12.5, 0.31, 0},
      {"12.5\t0.31:4", true, 12.5, 0.31, 4},
      {"12.5\t0.31: 65536", true, 12.5, 0.31, 65536},
      {"12.5\t0.31:", false, 0, 0, 0},  // a colon without its flag
      {"12.5\t0.31:x", false, 0, 0, 0},
      {"12.5\t0.31:99999999999", false, 0, 0, 0},  // no wrap-around of a damaged flag
      {"530 \t1.25 ", true, 530, 1.25, 0},         // blanks after each cell, as Insight writes
      {"12.5\t", false, 0, 0, 0},                  // response missing in the middle of a curve
      {"\t0.31", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {" 1\t2", false, 0, 0, 0},  // a cell must start with its number
      {"1,5\t-2,25", true, 1.5, -2.25, 0},
      {"1.5s\t3RU", true, 1.5, 3, 0},  // unit letters are ignored
      {"-1e-3\t2E+4", true, -1e-3, 2e4, 0},
      {"+3\t,5", true, 3, 0.5, 0},
      // A response that is not a number gives no point, never one at 0 (ReadPair says
      // NotNumber, for the load's notes).
      {"5\tnan", false, 0, 0, 0},
      {"5\t-inf", false, 0, 0, 0},
      {"5\t1.5e", false, 0, 0, 0},
      {"5\t0x10", false, 0, 0, 0},
      {"5\t1e999:3", false, 0, 0, 0},
      // A time that starts with a word is a label, not a point at time 0 or 1: set-up
      // rows and second title rows met in the data of real exports.
      {"Start1\t360", false, 0, 0, 0},
      {"Run 1; Ch 1; Fc 2-1\t1.8E-05", false, 0, 0, 0},
      {"nan\t5", false, 0, 0, 0},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.pair);
    double x = -99;
    double y = -99;
    int32_t flag = -99;
    ASSERT_EQ(ScanPair(c.pair, x, y, flag), c.point);
    if (!c.point) continue;
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
    EXPECT_EQ(flag, c.flag);
  }
}

TEST(ReadPair, TellsPairsThatAreNotNumbersFromEmptyPairsAndLabels) {
  const std::pair<const char*, PointRead> cases[] = {
      {"12.5\t0.31", PointRead::Point},      {"\t", PointRead::Absent},
      {"12.5\t", PointRead::Absent},         {"Start1\t360", PointRead::Absent},
      {"12.5\tNaN", PointRead::NotNumber},   {"NaN\t0.31", PointRead::NotNumber},
      {"12.5\t0.31:", PointRead::NotNumber}, {"12.5\t-:4", PointRead::NotNumber},
      {"12.5\t0.31:4", PointRead::Point},
  };
  for (const auto& [pair, expected] : cases) {
    double x = 0, y = 0;
    int32_t flag = 0;
    EXPECT_EQ(ReadPair(pair, x, y, flag), expected) << pair;
  }
}

TEST(ScanPair, AgreesWithTheScanfPatternOnGeneratedPairs) {
  // The pair pattern "%[^ \t\n] %[^ \t\n]" with both texts read as data cells, the time
  // not being a label: the reference that ScanPair's quick and general roads must both
  // follow, on pairs of numbers, blanks, tabs, letters and stray signs.
  uint64_t state = 99;
  const auto next = [&state](uint64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % bound;
  };
  const std::string alphabet = "0123456789012345678901234567890123456789.,eE+- \t\rxn";
  for (int k = 0; k < 100000; ++k) {
    std::string pair;
    for (uint64_t n = 1 + next(16); n > 0; --n) pair += alphabet[next(alphabet.size())];
    SCOPED_TRACE(pair);
    char xText[80] = "";
    char yText[80] = "";
    double xExpected = 0;
    double yExpected = 0;
    const bool expected =
        std::sscanf(pair.c_str(), "%79[^ \t\n\r] %79[^ \t\n\r]", xText, yText) == 2 &&
        ReadPoint(xText, yText, xExpected, yExpected) == PointRead::Point;
    double x = 0;
    double y = 0;
    int32_t flag = -1;
    ASSERT_EQ(ScanPair(pair, x, y, flag), expected);
    if (!expected) continue;
    EXPECT_EQ(std::bit_cast<uint64_t>(x), std::bit_cast<uint64_t>(xExpected));
    EXPECT_EQ(std::bit_cast<uint64_t>(y), std::bit_cast<uint64_t>(yExpected));
    // A plain decimal reads as the lenient parse reads it.
    if (ExactDecimalPrefix(yText, yExpected) == std::strlen(yText)) {
      EXPECT_EQ(std::bit_cast<uint64_t>(y), std::bit_cast<uint64_t>(ParseNumber(yText, 0)));
    }
    EXPECT_EQ(flag, 0);
  }
}

TEST(FastNumber, AgreesWithTheLenientParse) {
  for (const char* text : {"0",
                           "-0.5",
                           "1.25e-7",
                           ".5",
                           "-.5e3",
                           "1e400",
                           "inf",
                           "-inf",
                           "nan",
                           "1,5",
                           "+3",
                           "12.35(2)",
                           "5nM",
                           "0x10",
                           "1.2.3",
                           "",
                           "-",
                           "E5",
                           "3.000000000000000000e+00",
                           "\xB5"}) {
    SCOPED_TRACE(text);
    const double expected = ParseNumber(text, 0);
    EXPECT_EQ(std::bit_cast<uint64_t>(FastNumber(text)), std::bit_cast<uint64_t>(expected));
  }
}

TEST(FastNumber, AgreesWithTheLenientParseOnGeneratedNumbers) {
  // Numbers as exporters write them and their damaged relatives: signs, both separators,
  // exponents, long mantissas, leading zeros, and stray number characters anywhere.
  uint64_t state = 12345;
  const auto next = [&state](uint64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % bound;
  };
  const std::string digits = "0123456789";
  const std::string any = "0123456789.,eE+-";
  for (int k = 0; k < 200000; ++k) {
    std::string text;
    if (k % 5 == 0) {
      for (uint64_t n = next(12); n > 0; --n) text += any[next(any.size())];
    } else {
      if (next(2) != 0u) text += '-';
      for (uint64_t n = next(18); n > 0; --n) text += digits[next(10)];
      if (next(3) != 0u) text += next(2) != 0u ? '.' : ',';
      for (uint64_t n = next(18); n > 0; --n) text += digits[next(10)];
      if (next(3) == 0u) {
        text += next(2) != 0u ? 'e' : 'E';
        if (next(2) != 0u) text += next(2) != 0u ? '-' : '+';
        for (uint64_t n = next(4); n > 0; --n) text += digits[next(10)];
      }
    }
    SCOPED_TRACE(text);
    ASSERT_EQ(std::bit_cast<uint64_t>(FastNumber(text)),
              std::bit_cast<uint64_t>(ParseNumber(text, 0)));
  }
}

TEST(FastNumber, ReadsExportNumbersExactly) {
  EXPECT_EQ(FastNumber("12,5"), 12.5);
  EXPECT_EQ(FastNumber("-0.00042411"), -0.00042411);
  EXPECT_EQ(FastNumber("2.70000007003546E-09"), 2.70000007003546e-9);
  EXPECT_EQ(FastNumber("0.1"), 0.1);
  EXPECT_EQ(FastNumber("9007199254740993"), 9007199254740992.0);  // rounds as a double
  EXPECT_EQ(FastNumber("inf"), 0.0);
  EXPECT_EQ(FastNumber("nan"), 0.0);
  EXPECT_EQ(FastNumber("1e400"), 0.0);
}

// The plain decimal read one character at a time: the reference for the quick reads, which
// look at eight characters at once wherever eight remain.
size_t PlainDecimalByCharacters(std::string_view t, double& value) {
  size_t i = t.substr(0, 1) == "-" ? 1 : 0;
  const bool negative = i == 1;
  uint64_t mantissa = 0;
  size_t digits = 0;
  int scale = 0;
  const auto digitAt = [&t](size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
  for (; digitAt(i); ++i, ++digits) mantissa = mantissa * 10 + static_cast<uint64_t>(t[i] - '0');
  if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
    for (++i; digitAt(i); ++i, ++digits, --scale) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(t[i] - '0');
    }
  }
  if (digits == 0 || digits > 19 || mantissa > (uint64_t{1} << 53)) return 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    const bool negativeExponent = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    if (!digitAt(i)) return 0;
    int exponent = 0;
    for (; digitAt(i); ++i) {
      if (exponent > 1000) return 0;
      exponent = exponent * 10 + (t[i] - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  double magnitude = 0;
  if (mantissa != 0) {
    if (scale < -22 || scale > 22) return 0;
    magnitude = static_cast<double>(mantissa);
    double power = 1;
    for (int k = 0; k < (scale < 0 ? -scale : scale); ++k) power *= 10;  // exact up to 1e22
    magnitude = scale < 0 ? magnitude / power : magnitude * power;
  }
  value = negative ? -magnitude : magnitude;
  return i;
}

TEST(ExactDecimalPrefix, ReadsNumbersInsideLinesAsOneCharacterAtATimeAndAsTheLenientParse) {
  // Numbers of every length followed by what follows them in a line (a tab, a carriage
  // return, more digits after a second separator, letters, bytes above 127), so that the
  // eight-character looks see every mix of digits and other bytes.
  uint64_t state = 4242;
  const auto next = [&state](uint64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % bound;
  };
  const std::string tail = std::string("\t\r\n .,eE+-x:/;0123456789") + "\xB5\xFA\xFF\x7F";
  for (int k = 0; k < 300000; ++k) {
    std::string text;
    if (next(2) != 0u) text += '-';
    for (uint64_t n = next(k % 3 == 0 ? 22 : 10); n > 0; --n) text += char('0' + next(10));
    if (next(3) != 0u) text += next(4) != 0u ? '.' : ',';
    for (uint64_t n = next(k % 3 == 1 ? 22 : 10); n > 0; --n) text += char('0' + next(10));
    if (next(6) == 0u) {
      text += next(2) != 0u ? 'e' : 'E';
      if (next(2) != 0u) text += next(2) != 0u ? '-' : '+';
      for (uint64_t n = next(4); n > 0; --n) text += char('0' + next(10));
    }
    for (uint64_t n = next(12); n > 0; --n) text += tail[next(tail.size())];
    SCOPED_TRACE(text);
    double expected = -7;
    const size_t expectedLength = PlainDecimalByCharacters(text, expected);
    double value = -7;
    ASSERT_EQ(ExactDecimalPrefix(text, value), expectedLength);
    ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(expected));
    if (expectedLength > 0) {
      ASSERT_EQ(std::bit_cast<uint64_t>(value),
                std::bit_cast<uint64_t>(ParseNumber(text.substr(0, expectedLength), 0)));
    }
    // The cell read whole at one look: the number's own characters, and the whole text.
    const char* const readable = text.data() + text.size();
    for (const size_t length : {expectedLength, text.size()}) {
      double quick = -7;
      if (!ShortDecimalCell(text.data(), length, readable, quick)) continue;
      ASSERT_EQ(length, expectedLength);
      ASSERT_EQ(std::bit_cast<uint64_t>(quick), std::bit_cast<uint64_t>(expected));
    }
  }
}

TEST(ShortDecimalCell, TakesOnlyShortPlainDecimalsWithRoomToLookAhead) {
  const struct {
    std::string_view text;  // the cell, then what follows it in the line
    size_t length;          // the cell's length
    bool taken;
    double value;
  } cases[] = {
      {"-1234.567\t\t\t", 9, true, -1234.567},
      {"12345678\t\t\t\t\t\t\t", 8, true, 12345678},
      {"1,5\t\t\t\t\t\t\t", 3, true, 1.5},
      {".5\t\t\t\t\t\t\t", 2, true, 0.5},
      {"7.\t\t\t\t\t\t\t", 2, true, 7},
      {"-0\t\t\t\t\t\t\t", 2, true, -0.0},
      {"0.000001\t\t\t\t", 8, true, 1e-6},
      {"1234.5\t", 6, false, 0},  // fewer than eight characters left to look at
      {"123456789\t\t\t\t\t\t\t", 9, false, 0},
      {"1.5e3\t\t\t\t\t", 5, false, 0},
      {"1.2.3\t\t\t\t\t", 5, false, 0},
      {".\t\t\t\t\t\t\t\t\t", 1, false, 0},
      {"-\t\t\t\t\t\t\t\t\t", 1, false, 0},
      {"+1\t\t\t\t\t\t\t\t\t", 2, false, 0},
      {"1 2\t\t\t\t\t\t\t", 3, false, 0},
      {"--1\t\t\t\t\t\t\t", 3, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double v = -7;
    const bool taken = ShortDecimalCell(c.text.data(), c.length, c.text.data() + c.text.size(), v);
    EXPECT_EQ(taken, c.taken);
    if (taken) {
      EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(c.value));
    } else {
      EXPECT_EQ(v, -7);
    }
  }
}

TEST(TextSearch, FindsNulsAndCountsLineFeedsInLongTextsSearchedInHalves) {
  // 6 MB: long enough to be searched in two halves at once.
  std::string text(6'000'000, 'a');
  for (size_t i = 0; i < text.size(); i += 997) text[i] = '\n';
  const size_t feeds = (text.size() + 996) / 997;
  EXPECT_FALSE(LooksBinary(text));
  EXPECT_EQ(CountLineFeeds(text, 0), feeds);
  EXPECT_EQ(CountLineFeeds(text, 1), feeds - 1);
  EXPECT_EQ(CountLineFeeds(text, text.size() / 2), feeds - (text.size() / 2 + 996) / 997);
  EXPECT_EQ(CountLineFeeds(text, text.size() + 5), 0u);
  for (const size_t at : {size_t{0}, text.size() / 2 - 1, text.size() / 2, text.size() - 1}) {
    std::string binary = text;
    binary[at] = '\0';
    EXPECT_TRUE(LooksBinary(binary)) << at;
  }
}

// The census counted the slow way: every byte looked at once.
TextCensus CensusByHand(std::string_view text, size_t from, size_t at) {
  TextCensus census;
  census.from = std::min(from, text.size());
  const std::string_view rest = text.substr(census.from);
  census.holdsNul = rest.find('\0') != std::string_view::npos;
  census.lineFeeds = static_cast<size_t>(std::count(rest.begin(), rest.end(), '\n'));
  size_t feed = std::string_view::npos;
  if (at > census.from) {
    for (size_t i = at - 1; i < text.size() && feed == std::string_view::npos; ++i) {
      if (text[i] == '\n') feed = i;
    }
  }
  if (feed != std::string_view::npos && feed + 1 < text.size()) {
    census.cut = feed + 1;
    census.lineFeedsBeforeCut =
        static_cast<size_t>(std::count(text.begin() + static_cast<ptrdiff_t>(census.from),
                                       text.begin() + static_cast<ptrdiff_t>(census.cut), '\n'));
  }
  return census;
}

TEST(TextCensus, CountsLineFeedsFindsNulsAndCutsAtALineStartAsByHand) {
  // Short texts, texts of line feeds only (more than a byte lane's 255 in a row), and texts
  // long enough to be counted on two threads, with the NUL and the cut in every kind of place.
  std::string lines(4'500'000, 'a');
  for (size_t i = 0; i < lines.size(); i += 997) lines[i] = '\n';
  std::string lateFeed(4'500'000, 'b');
  lateFeed[4'499'990] = '\n';
  const std::string feeds(9'000, '\n');
  const std::string shortText = "T_X\tT_Y\r\n1\t2\r\n3\t4\r\n5\t6";
  struct Case {
    std::string text;
    size_t nulAt;  // npos: no NUL
  };
  const size_t none = std::string_view::npos;
  const Case cases[] = {{shortText, none}, {shortText, 0},        {shortText, 17},
                        {feeds, none},     {feeds, 8'999},        {lines, none},
                        {lines, 3},        {lines, 2'250'000},    {lines, lines.size() - 1},
                        {lateFeed, none},  {lateFeed, 4'499'995}, {std::string(), none}};
  for (const Case& c : cases) {
    std::string text = c.text;
    if (c.nulAt != none) text[c.nulAt] = '\0';
    const size_t size = text.size();
    // The long texts only from the start and a third in, cut in the middle and near the end.
    const bool longText = size > 100'000;
    for (const size_t from : {size_t{0}, size / 3, size - std::min<size_t>(size, 3), size + 2}) {
      if (longText && from > size / 3) continue;
      for (const size_t at : {PairLinesMiddle(text, from), size - size / 8, from, size + 1}) {
        if (longText && (at == from || at > size)) continue;
        SCOPED_TRACE(std::to_string(size) + " bytes, NUL at " + std::to_string(c.nulAt) +
                     ", from " + std::to_string(from) + ", cut at " + std::to_string(at));
        const TextCensus expected = CensusByHand(text, from, at);
        const TextCensus census = TakeCensus(text, from, at);
        EXPECT_EQ(census.from, expected.from);
        EXPECT_EQ(census.holdsNul, expected.holdsNul);
        EXPECT_EQ(census.lineFeeds, expected.lineFeeds);
        EXPECT_EQ(census.cut, expected.cut);
        EXPECT_EQ(census.lineFeedsBeforeCut, expected.lineFeedsBeforeCut);
        EXPECT_EQ(census.lineFeeds, CountLineFeeds(text, from));
      }
    }
  }
}

TEST(PairedColumns, CountsPairsAndToleratesOneTrailingTab) {
  EXPECT_EQ(PairedColumns("a_X\ta_Y"), 1);
  EXPECT_EQ(PairedColumns("1\t2\t3\t4"), 2);
  EXPECT_EQ(PairedColumns("a_X \ta_Y \t"), 1);  // trailing separator after the last title
  EXPECT_EQ(PairedColumns("1\t2\t\t"), 2);      // an empty last pair is still a curve
  EXPECT_EQ(PairedColumns("a_X \ta_Y \t "), 1);
  EXPECT_EQ(PairedColumns("1\t2\t3"), -1);
  EXPECT_EQ(PairedColumns("only"), -1);
  EXPECT_EQ(PairedColumns(""), -1);
}

TEST(FitsPointBudget, RefusesCountsNoRealFileCanHold) {
  EXPECT_TRUE(FitsPointBudget(1600, 5000, 75'000'000));
  EXPECT_TRUE(FitsPointBudget(8, 8405, 1'000'000));
  EXPECT_FALSE(FitsPointBudget(0, 10, 100));
  EXPECT_FALSE(FitsPointBudget(1, 0, 100));
  EXPECT_FALSE(FitsPointBudget(int64_t{1} << 31, 2, 1'000'000));
  EXPECT_FALSE(FitsPointBudget(1'000'000'000, 1'000'000'000, 100));  // no overflow either
  // 16 k tabs and 16 k line feeds are 32 kB of file but would be 2^27 points.
  EXPECT_FALSE(FitsPointBudget(8192, 16384, 32768));
}

TEST(ReadValueRow, StoresNonZeroValuesAndRefusesEmptyCells) {
  double target[3] = {7, 7, 7};
  EXPECT_TRUE(ReadValueRow("1\t1e-7\t0\t3e-7", 3, target));  // "Conc1": key consumed
  EXPECT_EQ(target[0], 1e-7);
  EXPECT_EQ(target[1], 7);  // a 0 leaves the value as it was
  EXPECT_EQ(target[2], 3e-7);

  double two[2] = {0, 0};
  EXPECT_TRUE(ReadValueRow("1\t5 \t6 \t", 2, two));  // blanks and a closing tab
  EXPECT_EQ(two[1], 6);
  EXPECT_TRUE(ReadValueRow("1\t5\t", 2, two));   // fewer values than curves
  EXPECT_TRUE(ReadValueRow("", 2, two));         // no tab: nothing to read
  EXPECT_FALSE(ReadValueRow("1\t\t5", 2, two));  // an empty cell within the row
  EXPECT_FALSE(ReadValueRow("1\t 5", 1, two));
  EXPECT_TRUE(ReadValueRow("1\t5\t6\t7\t8", 2, {}));  // no target: checked only
}

}  // namespace
}  // namespace delvorin::textscan
