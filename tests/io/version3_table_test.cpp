/*
 * Tests the "Version 3.0" table reader. The text has heading lines, a title line of time and
 * response pairs, a "Conc" line with one concentration for each pair, and then data rows. The
 * tests check the concentrations, injections and points read, and when the reader refuses a text
 * with "Unreadable format" or "Poorly formated file".
 */
#include <gtest/gtest.h>

#include <string>

#include "io/reader_fixture.h"
#include "io/text_readers.h"

namespace delvorin::testing {
namespace {

using Version3Table = ReaderTest;

TEST_F(Version3Table, OneCurveWithItsConcentration) {
  const std::string text =
      "Version 3.0\r\nchip 2\r\nrun 5\r\n Time\tResponse\r\nConc 2.5e-7\r\n0\t1\r\n1\t2\r\n";
  ASSERT_TRUE(ReadVersion3Table(Write(text), context));
  ASSERT_EQ(store.Raw().CurveCount, 1);
  EXPECT_EQ(store.Info().Concentration, (std::vector<double>{2.5e-7}));
  // A table with one pair gives its curve flow cell 1.
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1}));
  EXPECT_EQ(Points(0), (PointList{{0, 1}, {1, 2}}));  // the concentration row gives no point
}

TEST_F(Version3Table, LabelsOfLaterCurvesMayFollowATab) {
  const std::string text =
      "Version 3.0\nx\ny\n T1\tR1\tT2\tR2\nConc\t1e-7\tConc\t2e-7\n0\t1\t0\t3\n1\t2\t1\t4\n";
  ASSERT_TRUE(ReadVersion3TableText(text, context));
  EXPECT_EQ(store.Info().Concentration, (std::vector<double>{1e-7, 2e-7}));
  // Each pair becomes its own injection, numbered in column order.
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2}));
  EXPECT_EQ(Points(1), (PointList{{0, 3}, {1, 4}}));
}

TEST_F(Version3Table, RefusesMissingConcentrationsAndShortHeaders) {
  PreloadOneCurve();
  // Two pairs but only one concentration is refused, and the preloaded curve is kept.
  EXPECT_FALSE(ReadVersion3TableText("Version 3.0\nx\ny\n T1\tR1\tT2\tR2\nConc\t1e-7\n0\t1\t0\t3\n",
                                     context));
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
  EXPECT_TRUE(PreloadIntact());
  host.messages.clear();
  // Text that ends before the title line is refused as unreadable.
  EXPECT_FALSE(ReadVersion3TableText("Version 3.0\nx\ny", context));
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
  host.messages.clear();
  // Headings and a concentration with no data rows give "Poorly formated file" instead.
  EXPECT_FALSE(ReadVersion3TableText("Version 3.0\nx\ny\n T\tR\nConc 1\n", context));
  EXPECT_EQ(OnlyMessage(), "Poorly formated file");
}

}  // namespace
}  // namespace delvorin::testing
