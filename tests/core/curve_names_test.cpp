// Curve names and legend entries from the curve store and the scheme.
#include "core/plot/curve_names.h"

#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/plot/palette.h"
#include "core/plot/plot_data.h"
#include "core/scheme.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"
#include "two_row_scheme.h"

namespace delvorin::testing {
namespace {

class CurveNamesTest : public ::testing::Test {
 protected:
  // Injections 1..3 on flow cells 1 and 2, two rows to the table: 50 nM, 100 nM, a blank.
  void SetUp() override {
    LoadTwoRowScheme(a);
    if (HasFatalFailure()) return;
    a.Page.Compound.CompoundGrid.SetText(1, 1, "Drug");
    a.Page.Compound.LigandGrid.SetText(1, 1, "Ref");
    a.Page.Compound.LigandGrid.SetText(1, 2, "Kinase");
  }

  // Slot 9 with one record per (flow cell, analyte, response).
  void Records(const std::vector<std::tuple<int, int, double>>& records) {
    StageBuffer& s = a.Store.Slot(StageBound);
    ASSERT_TRUE(a.Store.AllocateStage(StageBound, static_cast<int>(records.size()), 9));
    for (size_t i = 0; i < records.size(); ++i) {
      const int c = static_cast<int>(i);
      const auto& [fc, analyte, response] = records[i];
      s.PointFlags(c)[kSlotInjection] = c + 1;
      s.PointFlags(c)[kSlotAnalyte] = analyte;
      s.PointFlags(c)[kSlotFlowCell] = fc;
      s.X(c)[0] = 1e-7;
      s.Y(c)[0] = response;
      s.PointCount[i] = 9;
      s.CurveFlags[i] = 2;
    }
  }

  RecordingHost host;
  Analysis a{host};
};

TEST_F(CurveNamesTest, SensorgramsAreNamedAfterInjectionConcentrationAnalyteAndFlowCell) {
  const std::vector<CurveNameText> names = CurveNamesOf(a, StageRaw);
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[1].Text, "Inj A1: 50.0nM Drug - Kinase");
  EXPECT_EQ(names[1].Text.substr(static_cast<size_t>(names[1].FlowCellStart) - 1), "Kinase");
  EXPECT_EQ(names[2].Text, "Inj A2: 100nM Drug - Ref");
  EXPECT_EQ(names[4].Text, "Inj B1: 0 Drug - Ref");
  EXPECT_TRUE(CurveNamesOf(a, StageZero).empty());  // an empty slot has no names

  // One legend entry per shown curve, in its colour.
  a.Store.Raw().CurveFlags[0] |= CurveNotShown;
  a.Store.Raw().CurveFlags[3] = WithColour(a.Store.Raw().CurveFlags[3], 3);
  const std::vector<LegendText> legend = SensorgramLegend(a, StageRaw);
  ASSERT_EQ(legend.size(), 5u);
  EXPECT_EQ(legend[0].Curve, 1);
  EXPECT_EQ(legend[0].Text, "Drug - 50.0nM");
  EXPECT_EQ(legend[2].Curve, 3);
  EXPECT_EQ(legend[2].Colour, Palette[3]);
}

TEST_F(CurveNamesTest, RecordLegendHasOneEntryPerFlowCellAndAnalyteAtItsLargestResponse) {
  // One flow cell: the analyte's name, at its largest response.
  Records({{2, 1, 10}, {2, 1, 30}, {2, 1, 20}});
  std::vector<LegendText> legend = RecordLegend(a, StageBound);
  ASSERT_EQ(legend.size(), 1u);
  EXPECT_EQ(legend[0].Text, "Drug");
  EXPECT_EQ(legend[0].Curve, 1);
  EXPECT_EQ(legend[0].Symbol, 1);
  EXPECT_EQ(CurveNamesOf(a, StageBound)[2].Text, "Inj B1: 100nM Drug - Kinase");

  // One analyte on two flow cells: the flow cells' names.
  Records({{1, 1, 10}, {2, 1, 30}, {2, 1, 40}});
  legend = RecordLegend(a, StageBound);
  ASSERT_EQ(legend.size(), 2u);
  EXPECT_EQ(legend[0].Text, "Ref");
  EXPECT_EQ(legend[1].Text, "Kinase");
  EXPECT_EQ(legend[1].Curve, 2);

  // Two analytes on two flow cells: name and flow cell number; records not shown count not.
  a.Page.Compound.NumCompoundBox.Text = "2";
  a.Page.Compound.CompoundGrid.SetSize(4, 3);
  a.Page.Compound.CompoundGrid.SetText(1, 2, "Second");
  a.Page.Compound.CompoundGrid.SetText(3, 2, "5");
  Records({{1, 1, 10}, {2, 2, 30}, {1, 2, 5}});
  legend = RecordLegend(a, StageBound);
  ASSERT_EQ(legend.size(), 3u);
  EXPECT_EQ(legend[0].Text, "Drug [1]");
  EXPECT_EQ(legend[1].Text, "Second [1]");
  EXPECT_EQ(legend[2].Text, "Second [2]");
  EXPECT_EQ(legend[2].Colour, Palette[5]);
  a.Store.Slot(StageBound).CurveFlags[0] |= CurveNotShown;
  a.Store.Slot(StageBound).CurveFlags[2] |= CurveNotShown;
  legend = RecordLegend(a, StageBound);
  ASSERT_EQ(legend.size(), 1u);
  EXPECT_EQ(legend[0].Text, "Second");
}

}  // namespace
}  // namespace delvorin::testing
