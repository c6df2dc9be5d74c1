// The hide and show dialog: the groups and item texts of every grouping, what a check mark
// does to the curves and the injection tables, and Done running the pipeline.
#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/dialogs/hide_groups.h"
#include "core/flags.h"
#include "core/scheme.h"
#include "fit/number_text.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

// Each test loads curves, lays out the injection tables and opens the hide dialog through ListBy.
// It then checks item texts of the form (shown/total)label and the raw curve flags.
class HideTest : public ::testing::Test {
 protected:
  // One curve per (injection, flow cell) pair, then the tables laid out.
  void Load(const std::vector<std::pair<int, int>>& curves) {
    std::vector<TestCurve> made;
    for (const auto& [injection, fc] : curves)
      made.push_back(SampledCurve(fc, injection, 0.0, 1.0, 20, [](double t) { return t; }));
    ASSERT_TRUE(LoadCurves(a, made));
    LayoutScheme(a);
  }
  // Writes straight into the injection's cell of the concentration table and raises
  // ConcentrationsStale with it.
  void Conc(int injection, const std::string& text) {
    const CellPos cell = InjectionCell(injection, a.Page.Data.Rows());
    a.Page.Data.SchemeGrid.SetText(cell.col, cell.row, text);
    a.ConcentrationsStale = true;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const HideItem& item : a.Page.Hide.HideListBox) texts.push_back(item.Text());
    return texts;
  }
  // The first call opens the dialog with the chosen grouping; once the dialog is open, the list is
  // rebuilt in place.
  void ListBy(int grouping) {
    a.Page.Hide.ListByGroup.ItemIndex = grouping;
    if (!a.Page.Hide.Open)
      ASSERT_TRUE(HideButtonClick(a));
    else
      ListByGroupClick(a);
  }
  bool Hidden(int c) const { return IsHidden(a.Store.Raw().CurveFlags[static_cast<size_t>(c)]); }

  RecordingHost host;
  Analysis a{host};
};

TEST_F(HideTest, NothingOpensWithoutData) {
  EXPECT_FALSE(HideButtonClick(a));
  EXPECT_FALSE(a.Page.Hide.Open);
}

TEST_F(HideTest, FlowCellsWithCurvesOnlyAreListedUnderTheirLigandNames) {
  // Flow cell 2 has curves 0 and 3 and takes the ligand name of row 2. Flow cells 3 and 4 keep
  // default names, and flow cell 1, with no curve, is not listed.
  Load({{1, 2}, {1, 3}, {1, 4}, {2, 2}});
  a.Page.Compound.LigandGrid.SetText(kLigandName, 2, "Target");
  ListBy(HideByFlowcell);
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"(2/2)Target", "(1/1)Flow cell 3", "(1/1)Flow cell 4"}));
  // Unchecking the group hides both of its curves at once.
  HideListBoxClickCheck(a, 0, false);
  EXPECT_TRUE(Hidden(0));
  EXPECT_TRUE(Hidden(3));
  EXPECT_FALSE(Hidden(1));
  EXPECT_EQ(Texts()[0], "(0/2)Target");
}

TEST_F(HideTest, AnAnalyteWithoutCurvesIsListedEmptyAndChangesNothing) {
  Load({{1, 1}, {2, 1}});
  CompoundPage& compound = a.Page.Compound;
  compound.CompoundGrid.SetSize(compound.CompoundGrid.ColCount(), 3);
  compound.CompoundGrid.SetText(kCompoundName, 2, "Analyte 2");
  a.Store.Raw().CurveFlags[1] |= CurveHidden;
  ListBy(HideByAnalyte);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"(1/2)Analyte 1", "(0/0)Analyte 2"}));
  // Analyte 1 shows one of its two curves yet stays checked. The empty Analyte 2 is unchecked, and
  // checking it changes no curve.
  EXPECT_TRUE(a.Page.Hide.HideListBox[0].Checked);
  EXPECT_FALSE(a.Page.Hide.HideListBox[1].Checked);
  HideListBoxClickCheck(a, 1, true);
  EXPECT_FALSE(Hidden(0));
  EXPECT_TRUE(Hidden(1));
  EXPECT_EQ(Texts()[1], "(0/0)Analyte 2");
  // Checking a partly hidden group shows all of it.
  HideListBoxClickCheck(a, 0, true);
  EXPECT_FALSE(Hidden(1));
  EXPECT_EQ(Texts()[0], "(2/2)Analyte 1");
}

TEST_F(HideTest, UncheckingAnInjectionHidesItsCurvesAndItsCells) {
  Load({{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}});
  a.Page.Data.RowUpDown.Position = 1;
  LayoutScheme(a);  // injection 2 in cell B1
  Conc(1, "1u");
  Conc(2, "250n");
  Conc(3, "dmso");
  // Curve 3 is injection 2 on flow cell 2, so injection 2's item starts with one of two curves
  // shown.
  a.Store.Raw().CurveFlags[3] |= CurveHidden;
  ListBy(HideByInjection);
  const std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "(1/2)Inj B1  [250n]");
  EXPECT_TRUE(a.Page.Hide.HideListBox[1].Checked);
  HideListBoxClickCheck(a, 1, false);
  EXPECT_EQ(Texts()[1], "(0/2)Inj B1  [250n]");
  EXPECT_TRUE(Hidden(2));
  EXPECT_TRUE(Hidden(3));
  // The injection's cell is hidden in the concentration table and blocked in the analyte table.
  EXPECT_TRUE(a.Page.Data.SchemeGrid.Hidden(2, 1));
  EXPECT_TRUE(a.Page.Compound.AnalyteSchemeGrid.Blocked(2, 1));
  // A code cell is hidden with its injection; its analyte cell keeps its state.
  CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  // Injection 3 carries the code dmso. Its analyte cell is unblocked by hand, so the check shows
  // that hiding leaves it as it was.
  analytes.SetBlocked(3, 1, false);
  HideListBoxClickCheck(a, 2, false);
  EXPECT_TRUE(a.Page.Data.SchemeGrid.Hidden(3, 1));
  EXPECT_FALSE(analytes.Blocked(3, 1));
  // Showing the injection again gives the analyte cell back.
  HideListBoxClickCheck(a, 1, true);
  EXPECT_FALSE(a.Page.Data.SchemeGrid.Hidden(2, 1));
  EXPECT_FALSE(analytes.Blocked(2, 1));
}

TEST_F(HideTest, CurvesOneByOneAndConcentrationsDescendingWithCodesLast) {
  Load({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}});
  Conc(1, "250n");
  Conc(2, "dmso");
  Conc(3, "1u");
  Conc(4, "250n");
  Conc(5, "0");
  Conc(6, "x");
  Conc(7, "1u");
  ListBy(HideByCurve);
  EXPECT_EQ(Texts()[6], "(1/1)Curve 7");
  ListBy(HideByConcentration);
  const std::vector<HideItem>& items = a.Page.Hide.HideListBox;
  ASSERT_EQ(items.size(), 5u);
  // 1u holds injections 3 and 7 (curves 2 and 6) and comes first. 250n and 0 follow in descending
  // order, then the codes dmso and x.
  EXPECT_EQ(items[0].Label, FormatConcentration(1e-6));
  EXPECT_EQ(items[0].Curves, (std::vector<int>{2, 6}));
  EXPECT_EQ(items[1].Label, FormatConcentration(250e-9));
  EXPECT_EQ(items[2].Label, FormatConcentration(0.0));
  EXPECT_EQ(items[3].Label, "dmso");
  EXPECT_EQ(items[4].Label, "x");
}

TEST_F(HideTest, GroupingsOverlapThroughTheCurveFlags) {
  Load({{1, 1}, {2, 1}, {3, 1}});
  ListBy(HideByCurve);
  HideListBoxClickCheck(a, 1, false);
  ListBy(HideByInjection);
  // Hiding curve 1 in the curve listing leaves injection 2 with no shown curve, so its item is
  // unchecked in the injection listing.
  EXPECT_FALSE(a.Page.Hide.HideListBox[1].Checked);
  EXPECT_EQ(a.Page.Hide.HideListBox[1].Shown, 0);
  EXPECT_TRUE(a.Page.Hide.HideListBox[0].Checked);
}

TEST_F(HideTest, DoneRunsThePipelineAndHiddenCurvesAreInNoSlot) {
  Load({{1, 1}, {1, 2}, {2, 1}, {2, 2}});
  a.Switch.Zero = true;
  // Zeroing is switched on with the window 1 to 3 s, so Done builds the StageZero slot too.
  a.Page.Zero.StartZeroBox.Text = "1";
  a.Page.Zero.StopZeroBox.Text = "3";
  // Done without a change still runs the pipeline from the loaded curves.
  ListBy(HideByFlowcell);
  ASSERT_FALSE(a.Store.Slot(StageZero).Allocated());
  HideDoneClick(a);
  EXPECT_EQ(a.Store.Slot(StageZero).CurveCount, 4);
  ASSERT_TRUE(HideButtonClick(a));
  // Item 1 is flow cell 2. After Done, both the cut and zero slots hold only the two flow cell 1
  // curves.
  HideListBoxClickCheck(a, 1, false);
  HideDoneClick(a);
  EXPECT_FALSE(a.Page.Hide.Open);
  for (int k : {StageCut, StageZero}) {
    const StageBuffer& slot = a.Store.Slot(k);
    ASSERT_TRUE(slot.Allocated()) << k;
    EXPECT_EQ(slot.CurveCount, 2) << k;
    for (int c = 0; c < slot.CurveCount; ++c)
      EXPECT_EQ(a.Store.Info().FlowCell[static_cast<size_t>(slot.RawCurve[static_cast<size_t>(c)])],
                1);
  }
  // Shown again, they come back.
  ASSERT_TRUE(HideButtonClick(a));
  HideListBoxClickCheck(a, 1, true);
  HideDoneClick(a);
  EXPECT_EQ(a.Store.Slot(StageZero).CurveCount, 4);
}

TEST(HideItemText, SplitsAtTheFirstClosingParenthesis) {
  std::string counts, label;
  // The counts keep their opening parenthesis and lose the closing one; the later parentheses stay
  // in the label.
  SplitHideItemText("(3/4)Analyte (b)", counts, label);
  EXPECT_EQ(counts, "(3/4");
  EXPECT_EQ(label, "Analyte (b)");
}

}  // namespace
}  // namespace delvorin::testing
