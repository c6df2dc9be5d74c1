/*
 * Tests the reader for ROI block text. Each block of tab-separated Time and ROI columns becomes a
 * flow cell, and each ROI column becomes an injection. A read that is refused reports one message
 * and leaves the curve loaded beforehand as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/reader_fixture.h"
#include "io/text_readers.h"

namespace delvorin::testing {
namespace {

using RoiBlocks = ReaderTest;

TEST_F(RoiBlocks, TwoBlocksGiveTwoFlowCellsWithTimesInSeconds) {
  // Lines end LF CR; an empty line ends a block; the second block is longer.
  const std::string text =
      "Beta 2 export\n\r\n\r"
      "Time\tROI1\tROI2\t\n\r0.5\t10\t20\n\r1.0\t11\t21\n\r\n\r"
      "Time\tROI1\tROI2\t\n\r0\t30\t40\n\r0.25\t31\t41\n\r0.5\tbad\t42\n\r";
  // Times are read as minutes: the step of 0.5 becomes 30 s and the step of 0.25 becomes 15 s,
  // which is each curve's sample interval.
  ASSERT_TRUE(ReadRoiBlocks(Write(text), context));
  // Two blocks of two ROI columns give four curves, and Capacity is the longest curve's three
  // points.
  ASSERT_EQ(store.Raw().CurveCount, 4);
  EXPECT_EQ(store.Raw().Capacity, 3);
  EXPECT_EQ(Points(0), (PointList{{30, 10}, {60, 11}}));
  EXPECT_EQ(Points(3), (PointList{{0, 40}, {15, 41}, {30, 42}}));
  EXPECT_EQ(Points(2), (PointList{{0, 30}, {15, 31}}));  // "bad" gives no point
  EXPECT_EQ(store.Info().FlowCell, (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(store.Info().Injection, (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(store.Info().SampleInterval, (std::vector<double>{30, 30, 15, 15}));
}

TEST_F(RoiBlocks, RefusesFilesWithoutBlocksOrWithTooMany) {
  PreloadOneCurve();
  EXPECT_FALSE(ReadRoiBlocksText("Beta 2\n\rnothing here\n\r", context));
  EXPECT_EQ(OnlyMessage(), "Unreadable format");
  EXPECT_TRUE(PreloadIntact());

  std::string five;
  // Five well-formed one-row blocks are still refused, which shows the number of blocks is
  // bounded.
  for (int b = 0; b < 5; ++b) five += "Time\tROI1\t\n\r0\t1\n\r\n\r";
  host.messages.clear();
  EXPECT_FALSE(ReadRoiBlocksText(five, context));
  EXPECT_EQ(OnlyMessage(), "Unreadable format");

  host.messages.clear();
  EXPECT_FALSE(ReadRoiBlocksText("Time\tROI1\t\n\r\n\r", context));  // a block without rows
  EXPECT_EQ(OnlyMessage(), "Poorly formated file");
  // Neither refusal touches the curve loaded before it.
  EXPECT_TRUE(PreloadIntact());
}

}  // namespace
}  // namespace delvorin::testing
