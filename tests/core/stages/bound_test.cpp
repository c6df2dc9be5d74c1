// Bound responses: the record of each sample, the group maxima and KD estimates, the
// fallbacks and warnings, and excluding points from the affinity analysis.
#include <cmath>

#include "core/control_registry.h"
#include "core/stages/bound.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

struct Sample {
  int fc;
  int injection;
  const char* concentration;
  double response;
};

class Bound : public StageTest {
 protected:
  // Each curve runs from 0 to 39 s around its response, alternating response - 1 and
  // response + 1 so that the window statistics are not trivial.
  void LoadRun(const std::vector<Sample>& samples) {
    std::vector<TestCurve> curves;
    for (const Sample& s : samples) {
      curves.push_back(SampledCurve(s.fc, s.injection, 0.0, 1.0, 40, [s](double t) {
        return s.response + (static_cast<int>(t) % 2 == 0 ? -1.0 : 1.0);
      }));
    }
    Load(curves);
    for (const Sample& s : samples) SetConcentration(s.injection, s.concentration);
  }
  void Set(const std::string& name, const std::string& value) {
    ASSERT_EQ(SetControl(a, name, value), "") << name;
  }
  // Window 0..9 holds all ten points: five at r - 1 and five at r + 1.
  void Calc() {
    Set("StartBoundBox", "0");
    Set("StopBoundBox", "9");
    Set("BoundCheck", "1");
  }
  const StageBuffer& Records() const { return a.Store.Slot(StageBound); }
  double Y(int c, int k) const { return Records().Y(c)[static_cast<size_t>(k)]; }
  double X(int c, int k) const { return Records().X(c)[static_cast<size_t>(k)]; }
  int Int(int c, int k) const { return Records().PointFlags(c)[static_cast<size_t>(k)]; }
};

TEST_F(Bound, RecordsCarryWindowStatisticsAndTheEightNanomolarEstimate) {
  LoadRun({{2, 1, "1n", 10}, {2, 2, "10n", 50}, {2, 3, "100n", 90}});
  Calc();
  ASSERT_TRUE(host.messages.empty());
  ASSERT_EQ(Records().CurveCount, 3);
  EXPECT_EQ(a.TabCaption(PageId::Bound), "BOUND");
  // Injection 2: mean 50; sd of five 49 and five 51 is sqrt(10 / 9); sum 500; squares
  // 5 * 49^2 + 5 * 51^2 = 25010.
  EXPECT_DOUBLE_EQ(Y(1, 0), 50.0);
  EXPECT_NEAR(Y(1, 2), std::sqrt(10.0 / 9.0), 1e-12);
  EXPECT_DOUBLE_EQ(Y(1, 4), 500.0);
  EXPECT_DOUBLE_EQ(Y(1, 5), 25010.0);
  EXPECT_EQ(Int(1, 0), 10);
  EXPECT_EQ(Int(1, 1), 2);
  EXPECT_EQ(Int(1, 2), 1);
  EXPECT_EQ(Int(1, 3), 2);
  EXPECT_DOUBLE_EQ(X(1, 0), 10e-9);
  EXPECT_NEAR(X(1, 3), -8.0, 1e-12);
  EXPECT_EQ(Records().PointCount[1], 9);
  // Largest 90; 10 and 50 lie between 9 and 81: 1 nM * 80 / 10 and 10 nM * 40 / 50.
  for (int c = 0; c < 3; ++c) {
    EXPECT_DOUBLE_EQ(Y(c, 1), 90.0);
    EXPECT_DOUBLE_EQ(Y(c, 6), 45.0);
    EXPECT_NEAR(X(c, 1), 8e-9, 1e-21);
    EXPECT_NEAR(X(c, 6), 8e-9, 1e-21);
  }
  // Flag word: colour of the loaded curve, flow cell 2 in bits 4..5, group (1-1)*4 + 1.
  EXPECT_EQ(ColourIndex(Records().CurveFlags[0]), 1);
  EXPECT_EQ(SymbolShape(Records().CurveFlags[0]), 1);
  EXPECT_EQ(GroupNumber(Records().CurveFlags[0]), 1);
}

TEST_F(Bound, ResponsesOnTheTenAndNinetyPercentMarksGiveNoEstimate) {
  // Largest 100: 10 and 90 lie on 10 % and 90 % of it, not strictly between, so no point
  // implies a KD and the group takes 10^trunc(mean log10 c) = 1e-8 (an inclusive test
  // would give the mean of 1 nM * 90 / 10 and 10 nM * 10 / 90, 5.06 nM).
  LoadRun({{2, 1, "1n", 10}, {2, 2, "10n", 90}, {2, 3, "100n", 100}});
  Calc();
  ASSERT_EQ(Records().CurveCount, 3);
  for (int c = 0; c < 3; ++c) {
    EXPECT_DOUBLE_EQ(Y(c, 1), 100.0);
    EXPECT_NEAR(X(c, 1), 1e-8, 1e-21);
    EXPECT_NEAR(X(c, 6), 1e-8, 1e-21);
  }
}

TEST_F(Bound, GroupsWithoutMidRangePointsTakeTheirMeanDecade) {
  // Analyte 1 flat at 100: nothing strictly inside 10..90 % of 100. Analyte 2 all
  // negative: the largest response is 0. Both get 10^trunc(mean log10 c) = 1e-8.
  LoadRun({{1, 1, "1n", 100},
           {1, 2, "10n", 100},
           {1, 3, "100n", 100},
           {1, 4, "1n", -5},
           {1, 5, "10n", -10},
           {1, 6, "100n", -1}});
  Set("NumCompoundBox", "2");
  for (const char* cell :
       {"AnalyteSchemeGrid[A4]", "AnalyteSchemeGrid[A5]", "AnalyteSchemeGrid[A6]"})
    Set(cell, "2");
  Calc();
  ASSERT_EQ(Records().CurveCount, 6);
  for (int c = 0; c < 3; ++c) {
    EXPECT_DOUBLE_EQ(Y(c, 1), 100.0);
    EXPECT_DOUBLE_EQ(X(c, 1), 1e-8);
  }
  for (int c = 3; c < 6; ++c) {
    EXPECT_EQ(Int(c, 2), 2);
    EXPECT_DOUBLE_EQ(Y(c, 1), 0.0);
    EXPECT_DOUBLE_EQ(Y(c, 6), 0.0);
    EXPECT_DOUBLE_EQ(X(c, 1), 1e-8);
    EXPECT_EQ(GroupNumber(Records().CurveFlags[static_cast<size_t>(c)]), 4);
  }
  // Logs -9, -8 and -6: the mean -7.67 truncates towards zero, to 1e-7 (not 1e-8).
  SetConcentration(3, "1u");
  a.RunPipeline(StageBound);
  EXPECT_DOUBLE_EQ(X(0, 1), 1e-7);
}

TEST_F(Bound, InterleavedFlowCellsKeepTheirOwnGroups) {
  // Flow cells 2 and 3 take turns in the records: each gets the largest response and the
  // estimate of its own curves. Flow cell 3: only 60 lies strictly inside 20..180, 10 nM *
  // 140 / 60.
  LoadRun({{2, 1, "1n", 10},
           {3, 1, "1n", 20},
           {2, 2, "10n", 50},
           {3, 2, "10n", 60},
           {2, 3, "100n", 90},
           {3, 3, "100n", 200}});
  Calc();
  ASSERT_EQ(Records().CurveCount, 6);
  for (int c = 0; c < 6; ++c) {
    SCOPED_TRACE(c);
    const bool second = Int(c, 3) == 3;
    EXPECT_DOUBLE_EQ(Y(c, 1), second ? 200.0 : 90.0);
    EXPECT_DOUBLE_EQ(Y(c, 6), second ? 100.0 : 45.0);
    EXPECT_NEAR(X(c, 1), second ? 10e-9 * 140 / 60 : 8e-9, 1e-21);
  }
}

TEST_F(Bound, ReferenceBlanksCodesAndUnknownAnalytesAreNotRecorded) {
  LoadRun({{1, 1, "10n", 5},
           {1, 2, "0", 5},
           {1, 3, "d", 5},
           {1, 4, "20n", 5},
           {1, 5, "30n", 5},
           {2, 1, "10n", 20},
           {2, 2, "0", 3},
           {2, 3, "d", 7},
           {2, 4, "20n", 30},
           {2, 5, "30n", 40}});
  Set("Ref1Button", "1");
  Set("AnalyteSchemeGrid[A5]", "3");  // only one analyte in the table
  Calc();
  ASSERT_EQ(Records().CurveCount, 2);  // injections 1 and 4
  EXPECT_EQ(Int(0, 1), 1);
  EXPECT_EQ(Int(1, 1), 4);
  EXPECT_FALSE(a.Page.Bound.BoundWarningLabel.Visible);
}

TEST_F(Bound, NoAnalyteFallsBackToConcentrationOneAndEmptyWindowsWarn) {
  LoadRun({{2, 1, "10n", 20}, {2, 2, "20n", 30}});
  Set("AnalyteSchemeGrid[A1]", "2");
  Set("AnalyteSchemeGrid[A2]", "2");
  Calc();
  ASSERT_EQ(Records().CurveCount, 2);
  EXPECT_EQ(a.Page.Bound.BoundWarningLabel.Text, "No analytes found. Check concentrations");
  EXPECT_TRUE(a.Page.Bound.BoundWarningLabel.Visible);
  EXPECT_DOUBLE_EQ(X(0, 0), 1.0);
  EXPECT_DOUBLE_EQ(X(0, 3), 1.0);
  EXPECT_EQ(Int(0, 2), 2);  // the loaded curve's analyte
  EXPECT_TRUE(a.Switch.Bound);

  // A window beside the data: no record can stay, the stage goes off but "Calc" stays.
  Set("AnalyteSchemeGrid[A1]", "1");
  Set("AnalyteSchemeGrid[A2]", "1");
  a.WindowSetByUser[StageBound] = true;
  a.Page.Bound.StartBoundBox.Text = "3.2";
  a.Page.Bound.StopBoundBox.Text = "3.8";
  a.RunPipeline(StageBound);
  EXPECT_EQ(a.Page.Bound.BoundWarningLabel.Text, "No analytes found. Check concentrations");
  EXPECT_FALSE(a.Switch.Bound);
  EXPECT_TRUE(a.Page.Bound.BoundCheck.Checked);
  EXPECT_FALSE(a.Store.Slot(StageBound).Allocated());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Bound, NoSampleSwitchesCalcOffSaysWhyAndASampleBringsItBack) {
  LoadRun({{2, 1, "0", 3}, {2, 2, "d", 4}});
  Calc();
  EXPECT_FALSE(a.Switch.Bound);
  EXPECT_TRUE(a.Page.Bound.BoundCheck.Checked);
  EXPECT_EQ(a.TabCaption(PageId::Bound), "Bound");
  EXPECT_TRUE(host.messages.empty());
  const EditBox& warning = a.Page.Bound.BoundWarningLabel;
  EXPECT_TRUE(warning.Visible);
  EXPECT_NE(warning.Text.find("No samples found"), std::string::npos) << warning.Text;
  // Every run in that state says it again.
  a.RunPipeline(StageRaw);
  EXPECT_TRUE(warning.Visible);
  EXPECT_FALSE(a.Store.Slot(StageBound).Allocated());
  // A concentration typed since then gives its response without clicking "Calc" again.
  SetConcentration(1, "5n");
  a.RunPipeline(StageRaw);
  EXPECT_TRUE(a.Switch.Bound);
  EXPECT_EQ(a.TabCaption(PageId::Bound), "BOUND");
  EXPECT_FALSE(warning.Visible);
  ASSERT_EQ(Records().CurveCount, 1);
  EXPECT_DOUBLE_EQ(Y(0, 0), 3.0);
}

TEST_F(Bound, DoubleClickExcludesAPointAndASecondOneRestoresIt) {
  LoadRun({{2, 1, "1n", 10}, {2, 2, "10n", 50}, {2, 3, "250n", 90}});
  Calc();
  EXPECT_EQ(BoundPlotMouseOver(a, 2), "Analyte 1  [250nM]");
  EXPECT_TRUE(Records().CurveFlags[2] & CurveHighlighted);
  const int input = a.Store.FindInputStage(StageBound);
  EXPECT_TRUE(a.Store.Slot(input).CurveFlags[2] & CurveHighlighted);
  EXPECT_EQ(BoundPlotMouseOver(a, -1), "");
  EXPECT_FALSE(Records().CurveFlags[2] & CurveHighlighted);

  EXPECT_EQ(BoundPlotDoubleClick(a, 1), 1);  // now excluded: its input curve alone
  EXPECT_TRUE(IsExcluded(a.Store.Raw().CurveFlags[1]));
  for (int k = StageCut; k <= StageBound; ++k) {
    const StageBuffer& s = a.Store.Slot(k);
    if (s.Allocated()) {
      EXPECT_TRUE(IsExcluded(s.CurveFlags[1])) << k;
    }
  }
  EXPECT_TRUE(Records().CurveFlags[1] & CurveHighlighted);
  EXPECT_EQ(BoundPlotDoubleClick(a, 1), -1);  // back: all curves
  EXPECT_FALSE(IsExcluded(a.Store.Raw().CurveFlags[1]));
  EXPECT_FALSE(IsExcluded(Records().CurveFlags[1]));
  EXPECT_FALSE(IsExcluded(a.Store.Slot(StageCut).CurveFlags[1]));
  EXPECT_EQ(BoundPlotDoubleClick(a, -1), -1);
}

TEST_F(Bound, FlowCellColoursAndSwitchingOff) {
  LoadRun({{3, 1, "1n", 10}, {3, 2, "10n", 50}});
  Set("LigandColorButton", "1");  // flow cell 3 blue (2)
  Calc();
  EXPECT_EQ(ColourIndex(Records().CurveFlags[0]), 2);
  EXPECT_EQ(SymbolShape(Records().CurveFlags[0]), 2);
  Set("BoundCheck", "0");
  EXPECT_FALSE(a.Store.Slot(StageBound).Allocated());
  EXPECT_EQ(a.TabCaption(PageId::Bound), "Bound");
}

}  // namespace
}  // namespace delvorin::testing
