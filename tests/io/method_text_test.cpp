/*
 * Tests the number texts a method file is written with and the line reader it is read with: fixed,
 * exponent, weight and round-trip texts, the growing printf-style append, line ends, the
 * end-of-text byte, putting lines back with Seek, and the header version and field splitting of
 * setting lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "io/method_numbers.h"
#include "io/method_text.h"

namespace delvorin {
namespace {

TEST(MethodNumbers, PatternsOfTheFile) {
  EXPECT_EQ(FixedText(12.3456, 3), "12.346");
  EXPECT_EQ(FixedText(-0.0004, 3), "-0.000");
  EXPECT_EQ(FixedText(20, 2), "20.00");
  EXPECT_EQ(ExpText(1.5e-7, 3), "1.500e-7");
  EXPECT_EQ(ExpText(2.3e5, 3), "2.300e5");
  EXPECT_EQ(ExpText(-4.25e-12, 3), "-4.250e-12");
  EXPECT_EQ(ExpText(0.0, 3), "0.000e0");
  // WeightText keeps at least one decimal and at most three: 12 gives "12.0", 12.3456 rounds to
  // "12.346", and 0.12 keeps just its two.
  EXPECT_EQ(WeightText(12), "12.0");
  EXPECT_EQ(WeightText(12.3456), "12.346");
  EXPECT_EQ(WeightText(350.5), "350.5");
  EXPECT_EQ(WeightText(0.12), "0.12");
}

TEST(MethodNumbers, NonFiniteValuesAndExactTexts) {
  EXPECT_EQ(FixedText(std::numeric_limits<double>::quiet_NaN(), 3), "nan");
  EXPECT_EQ(ExpText(-std::numeric_limits<double>::infinity(), 3), "-inf");
  for (double v : {1.1886e-4, 1694.000001, -3.0e-300, 0.1 + 0.2}) {
    const std::string text = RoundTripText(v);
    // Each value must come back bit for bit through strtod, 0.1 + 0.2 included.
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
  EXPECT_EQ(RoundTripText(std::numeric_limits<double>::infinity()), "inf");
}

TEST(MethodNumbers, AppendFGrowsTheText) {
  std::string out = "a";
  AppendF(out, "%s: %d\t%s\n", "Rows", 12, std::string(500, 'x').c_str());
  // The existing "a", the nine characters of "Rows: 12\t", the 500 x's and the newline.
  EXPECT_EQ(out.size(), 1 + 9 + 500 + 1u);
  EXPECT_EQ(out.substr(0, 10), "aRows: 12\t");
}

TEST(MethodText, LinesEndsAndTheEndOfTextByte) {
  const std::string file =
      std::string("Delvorin 2.00 Method File\r\nnow\n\nZero: 1\t2\nlast") + '\x1a' + "\nbinary\n";
  MethodText text(MethodTextPart(file));
  std::string_view line;
  ASSERT_TRUE(text.NextLine(line));
  EXPECT_EQ(line, "Delvorin 2.00 Method File");
  EXPECT_EQ(MethodVersionOf(line), 200);
  ASSERT_TRUE(text.NextLine(line));
  ASSERT_TRUE(text.NextLine(line));
  EXPECT_EQ(line, "");
  const size_t before = text.Position();
  ASSERT_TRUE(text.NextLine(line));
  EXPECT_EQ(text.LineNumber(), 4);
  EXPECT_EQ(MethodValue(line), "1\t2");
  ASSERT_TRUE(text.NextLine(line));
  EXPECT_EQ(line, "last");
  // The 0x1a byte ends the text, so "last" is the final line and "binary" is never read.
  EXPECT_FALSE(text.NextLine(line));
  text.Seek(before);
  EXPECT_EQ(text.LineNumber(), 3);
  ASSERT_TRUE(text.NextLine(line));
  EXPECT_EQ(line, "Zero: 1\t2");
}

TEST(MethodText, VersionsAndFields) {
  EXPECT_EQ(MethodVersionOf("Delvorin 1.05 Method File"), 105);
  EXPECT_EQ(MethodVersionOf("Delvorin"), 0);
  EXPECT_EQ(MethodValue("Blank:"), "");
  EXPECT_EQ(MethodValue("no colon"), "");
  std::string_view first, rest;
  ASSERT_TRUE(SplitFields("10.00\t50.00", 200, first, rest));
  EXPECT_EQ(first, "10.00");
  EXPECT_EQ(rest, "50.00");
  // A version 105 file may separate fields with a comma and a blank; version 200 takes only a tab.
  ASSERT_TRUE(SplitFields("10.00, 50.00", 105, first, rest));
  EXPECT_EQ(rest, "50.00");
  EXPECT_FALSE(SplitFields("10.00, 50.00", 200, first, rest));
}

}  // namespace
}  // namespace delvorin
