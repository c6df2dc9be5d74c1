/*
 * Checks how curve colours, held as a small index in each curve's flag word, are read from typed
 * text and set by concentration, by analyte or by flow cell. Each test fills the raw slot with
 * synthetic curves, runs ColourCurves and reads each colour back with ColourIndex.
 */
#include "core/colour_curves.h"

#include <gtest/gtest.h>

#include "core/cut_stage.h"
#include "core/flags.h"
#include "support/synthetic_run.h"

namespace delvorin {
namespace {

using testing::FillRaw;
using testing::TestCurve;

TEST(ColourNumber, LenientIntegerLowFourBits) {
  EXPECT_EQ(ColourNumber(""), 0);
  EXPECT_EQ(ColourNumber("  7 "), 7);
  // Only the low four bits count: 17 is 16 + 1, so 1, and -1 gives 15.
  EXPECT_EQ(ColourNumber("17"), 1);
  EXPECT_EQ(ColourNumber("3x"), 0);
  EXPECT_EQ(ColourNumber("red"), 0);
  EXPECT_EQ(ColourNumber("-1"), 15);
  // A number too large to read gives 0, as unreadable text does.
  EXPECT_EQ(ColourNumber("99999999999999999999999"), 0);
}

TEST(ColourCurves, ByConcentrationCyclesThroughFifteenColours) {
  CurveStore store;
  std::vector<TestCurve> curves;
  // Seventeen distinct rising concentrations: the first fifteen take colours 1 to 15, and the next
  // two start again at 1 and 2.
  for (int i = 0; i < 17; ++i) curves.push_back(TestCurve{1, i + 1, 1e-9 * (i + 1), {0}, {0}});
  curves.push_back(TestCurve{2, 1, 1e-9, {0}, {0}});  // repeats the first concentration
  curves.push_back(TestCurve{1, 18, 5.0, {0}, {0}});  // hidden: not counted, keeps colour
  ASSERT_TRUE(FillRaw(store, curves));
  // Curve 18 is hidden and already carries colour 9, which the colouring leaves as it is.
  store.Raw().CurveFlags[18] = CurveHidden | 9;
  ColourCurves(store, ColourSettings{AnalyteColourMode::ByConcentration, false, {}, {}});
  std::vector<int> colours;
  for (int32_t f : store.Raw().CurveFlags) colours.push_back(ColourIndex(f));
  EXPECT_EQ(colours,
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 1, 9}));
}

TEST(ColourCurves, ByAnalyteByFlowCellAndOffAndLaterSlots) {
  CurveStore store;
  ASSERT_TRUE(FillRaw(store, {TestCurve{1, 1, 0, {0}, {0}}, TestCurve{2, 1, 0, {0}, {0}},
                              TestCurve{4, 2, 0, {0}, {0}}, TestCurve{3, 3, 0, {0}, {0}},
                              TestCurve{0, 4, 0, {0}, {0}}}));
  store.Info().Analyte = {1, 2, 3, 4, 1};
  store.Raw().CurveFlags[0] |= CurveExcluded;
  store.Raw().CurveFlags[3] = WithColour(store.Raw().CurveFlags[3], 5);
  store.Raw().CurveFlags[4] = WithColour(store.Raw().CurveFlags[4], 6);
  ASSERT_TRUE(CutStage(store, false));

  // The analyte rows give colours 4, 2 (from "18") and 0 (from "x"). Flow-cell row n-1 holds the
  // colour of flow cell n, so flow cells 2 and 4 read 7 and 9.
  ColourSettings s{AnalyteColourMode::ByAnalyte, true, {"4", "18", "x"}, {"6", "7", "8", "9"}};
  ColourCurves(store, s);
  // Colour 4 is written while the excluded flag stays set.
  EXPECT_EQ(store.Raw().CurveFlags[0], 4 | CurveExcluded);
  EXPECT_EQ(ColourIndex(store.Raw().CurveFlags[1]), 2);
  EXPECT_EQ(ColourIndex(store.Raw().CurveFlags[2]), 0);           // a row whose cell is unreadable
  EXPECT_EQ(ColourIndex(store.Raw().CurveFlags[3]), 5);           // analyte 4 has no row: kept
  EXPECT_EQ(ColourIndex(store.Slot(StageCut).CurveFlags[1]), 2);  // follows its raw curve

  s.AnalyteMode = AnalyteColourMode::Off;
  ColourCurves(store, s);
  EXPECT_EQ(ColourIndex(store.Raw().CurveFlags[1]), 7);
  EXPECT_EQ(ColourIndex(store.Raw().CurveFlags[2]), 9);
  EXPECT_EQ(ColourIndex(store.Raw().CurveFlags[4]), 4);  // flow cell 0 has no row: kept
  s.ByFlowCell = false;
  ColourCurves(store, s);
  // With both choices off, every curve of the cut slot ends at colour 1.
  for (int32_t f : store.Slot(StageCut).CurveFlags) EXPECT_EQ(ColourIndex(f), 1);
}

}  // namespace
}  // namespace delvorin
