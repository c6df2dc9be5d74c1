// Curve colours and legends that follow the concentration, the analyte or the flow cell of
// the curves, on sensorgram slots and on record slots.
#include "core/plot/colour_by.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "core/pages/compound_page.h"
#include "core/plot/legend_place.h"
#include "core/scheme.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"
#include "two_row_scheme.h"

namespace delvorin::testing {
namespace {

class ColourByTest : public ::testing::Test {
 protected:
  // Injections 1..3 on flow cells 1 and 2, two rows to the table: 50 nM of Drug, 100 nM of
  // Binder, a blank of Drug.
  void SetUp() override {
    LoadTwoRowScheme(a);
    if (HasFatalFailure()) return;
    CompoundPage& compound = a.Page.Compound;
    compound.CompoundGrid.SetSize(compound.CompoundGrid.ColCount(), 3);
    compound.CompoundGrid.SetText(kCompoundName, 1, "Drug");
    compound.CompoundGrid.SetText(kCompoundName, 2, "Binder");
    compound.AnalyteSchemeGrid.SetSize(a.Page.Data.SchemeGrid.ColCount(),
                                       a.Page.Data.SchemeGrid.RowCount());
    compound.AnalyteSchemeGrid.SetText(1, 1, "1");
    compound.AnalyteSchemeGrid.SetText(1, 2, "2");
    compound.AnalyteSchemeGrid.SetText(2, 1, "1");
    compound.LigandGrid.SetText(kLigandName, 1, "Ref");
    compound.LigandGrid.SetText(kLigandName, 2, "Kinase");
  }

  std::string Conc(double c) const { return ConcentrationText(a, c); }

  RecordingHost host;
  Analysis a{host};
};

struct LegendCase {
  CurveColourBy by;
  std::vector<std::string> texts;  // "" stands for ConcentrationText of the amount below
  std::vector<double> amounts;     // concentration entries, in legend order
};

TEST_F(ColourByTest, EachChoiceGivesItsLegendAndColoursEveryCurve) {
  const std::vector<LegendCase> cases = {
      {CurveColourBy::Concentration, {"", "", ""}, {50e-9, 100e-9, 0.0}},
      {CurveColourBy::Analyte, {"Drug", "Binder"}, {}},
      {CurveColourBy::FlowCell, {"Ref", "Kinase"}, {}},
      {CurveColourBy::None, {}, {}},
  };
  const CurveInfo& info = a.Store.Info();
  for (const LegendCase& k : cases) {
    const CurveColouring colouring = ColourSlotBy(a, StageRaw, k.by);
    SCOPED_TRACE(std::string(ColourByCaption(k.by)));
    ASSERT_EQ(colouring.Legend.size(), k.texts.size());
    for (size_t i = 0; i < k.texts.size(); ++i) {
      const LegendText& entry = colouring.Legend[i];
      EXPECT_EQ(entry.Text, k.texts[i].empty() ? Conc(k.amounts[i]) : k.texts[i]);
      // The entry's colour is the colour of the curve it names.
      EXPECT_EQ(entry.Colour, colouring.Colours[static_cast<size_t>(entry.Curve)]);
    }
    if (k.by == CurveColourBy::None) {
      EXPECT_TRUE(colouring.Colours.empty());
      continue;
    }
    ASSERT_EQ(colouring.Colours.size(), 6u);
    for (size_t c = 0; c < 6; ++c) {
      const uint32_t colour = colouring.Colours[c];
      switch (k.by) {
        case CurveColourBy::Concentration:
          // Lowest amount at the scale's start, highest at its end, the blank grey.
          EXPECT_EQ(colour, !(info.Concentration[c] > 0.0)  ? kNoAmountGrey
                            : info.Concentration[c] < 75e-9 ? SequentialColour(0.0)
                                                            : SequentialColour(1.0))
              << c;
          break;
        case CurveColourBy::Analyte:
          EXPECT_EQ(colour, CategoryColour(info.Injection[c] == 2 ? 2 : 1)) << c;
          break;
        default:
          EXPECT_EQ(colour, CategoryColour(info.FlowCell[c])) << c;
      }
    }
  }
}

TEST_F(ColourByTest, CurvesNotShownLeaveTheLegendAndTheScale) {
  // The graph shows only the 100 nM curves and the blank: the scale is 100 nM alone.
  std::vector<int32_t> flags = a.Store.Raw().CurveFlags;
  flags[0] |= CurveNotShown;
  flags[1] = WithColour(flags[1], 0);
  const CurveColouring colouring =
      ColourSlotBy(a, StageRaw, a.Store.Raw().CurveCount, flags, CurveColourBy::Concentration);
  ASSERT_EQ(colouring.Legend.size(), 2u);
  EXPECT_EQ(colouring.Legend[0].Text, Conc(100e-9));
  EXPECT_EQ(colouring.Legend[1].Text, Conc(0.0));
  EXPECT_EQ(colouring.Colours[2], SequentialColour(0.0));
}

// Records of a long series on the record slot: the legend lists twelve of the twenty
// concentrations, lowest and highest among them, in rising order; the symbols of a flow-cell
// legend are the flow cells' shapes.
TEST_F(ColourByTest, LongSeriesOfRecordsShowTwelveEntriesAndFlowCellsTheirSymbols) {
  constexpr int n = 20;
  ASSERT_TRUE(a.Store.AllocateStage(StageBound, n, 9));
  StageBuffer& s = a.Store.Slot(StageBound);
  for (int c = 0; c < n; ++c) {
    s.PointFlags(c)[kSlotInjection] = c + 1;
    s.PointFlags(c)[kSlotAnalyte] = 1;
    s.PointFlags(c)[kSlotFlowCell] = 1 + c % 2;
    s.X(c)[kValueConcentration] = 1e-9 * std::pow(2.0, n - 1 - c);  // falling
    s.PointCount[static_cast<size_t>(c)] = 9;
    s.CurveFlags[static_cast<size_t>(c)] = 2;
  }
  const CurveColouring byConc = ColourSlotBy(a, StageBound, CurveColourBy::Concentration);
  ASSERT_EQ(byConc.Legend.size(), static_cast<size_t>(kMaxScaleEntries));
  EXPECT_EQ(byConc.Legend.front().Text, Conc(1e-9));
  EXPECT_EQ(byConc.Legend.back().Text, Conc(1e-9 * std::pow(2.0, n - 1)));
  for (size_t i = 1; i < byConc.Legend.size(); ++i)
    EXPECT_GT(s.X(byConc.Legend[i].Curve)[0], s.X(byConc.Legend[i - 1].Curve)[0]) << i;

  const CurveColouring byCell = ColourSlotBy(a, StageBound, CurveColourBy::FlowCell);
  ASSERT_EQ(byCell.Legend.size(), 2u);
  EXPECT_EQ(byCell.Legend[0].Symbol, 0);
  EXPECT_EQ(byCell.Legend[1].Symbol, 1);
  EXPECT_EQ(byCell.Legend[1].Text, "Kinase");
}

TEST(LegendPlace, TheCornerThatCoversFewestPointsTheAskedOneAmongEquals) {
  const std::vector<PixelBox> corners = {
      {0, 0, 10, 10}, {90, 0, 100, 10}, {0, 90, 10, 100}, {90, 90, 100, 100}};
  struct Case {
    std::vector<PixelPoint> points;
    std::array<bool, 4> blocked;
    int expected;
  };
  const std::vector<Case> cases = {
      {{}, {false, false, false, false}, 0},                 // nothing: the asked one
      {{{5, 5}, {95, 5}}, {false, false, false, false}, 2},  // rising curve's corners
      {{{5, 5}}, {false, true, false, false}, 2},            // the inset's corner
      {{{5, 5}, {95, 5}, {5, 95}, {95, 95}, {96, 96}}, {false, false, false, false}, 0},
      {{}, {true, true, true, true}, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(LeastCoveredBox(corners, cases[i].blocked, cases[i].points), cases[i].expected) << i;
  EXPECT_EQ(LeastCoveredBox({}, {}, {}), -1);
}

}  // namespace
}  // namespace delvorin::testing
