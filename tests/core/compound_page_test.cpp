// The Compound page: the number of analytes, names and colours, the colour buttons, the
// analyte names of injections and the check when the page is left; and the selectors'
// marks on the processed slots.
#include "core/control_registry.h"
#include "core/pages/compound_handlers.h"
#include "core/selectors.h"
#include "stages/stage_fixture.h"

namespace delvorin::testing {
namespace {

class Compound : public StageTest {
 protected:
  void SetUp() override {
    std::vector<TestCurve> curves;
    for (int injection = 1; injection <= 3; ++injection)
      for (int fc = 1; fc <= 3; ++fc)
        curves.push_back(
            SampledCurve(fc, injection, 0.0, 1.0, 40, [fc](double t) { return fc * 10.0 + t; }));
    Load(curves);
    for (int injection = 1; injection <= 3; ++injection) SetConcentration(injection, "10n");
  }
  void Set(const std::string& name, const std::string& value) {
    ASSERT_EQ(SetControl(a, name, value), "") << name;
  }
  std::string Cell(int col, int row) const { return a.Page.Compound.CompoundGrid.Text(col, row); }
};

TEST_F(Compound, NumberOfAnalytesNamesRowsAndFillsTheSelector) {
  Set("CompoundGrid[A1]", "Aspirin");
  Set("NumCompoundBox", "3");
  ASSERT_EQ(a.Page.Compound.AnalyteCount(), 3);
  EXPECT_EQ(Cell(1, 1), "Aspirin");
  EXPECT_EQ(Cell(1, 2), "Analyte 2");
  EXPECT_EQ(Cell(1, 3), "Analyte 3");
  EXPECT_EQ(Cell(0, 3), "3");
  EXPECT_EQ(Cell(3, 3), "1");
  EXPECT_EQ(a.AnalyteListBox.Items,
            (std::vector<std::string>{"All analytes", "Aspirin", "Analyte 2", "Analyte 3"}));
  EXPECT_EQ(a.AnalyteListBox.ItemIndex, 0);
  EXPECT_TRUE(a.SchemeEdited);

  // A renamed analyte is renamed in the selector, which keeps its choice.
  Set("AnalyteListBox", "2");
  Set("CompoundGrid[A2]", "Caffeine");
  EXPECT_EQ(a.AnalyteListBox.Items[2], "Caffeine");
  EXPECT_EQ(a.AnalyteListBox.ItemIndex, 2);
  EXPECT_EQ(a.PendingStage, StageResult);

  // Nothing readable, or below 1, is one analyte; the up-down counter sets the box.
  Set("NumCompoundBox", "none");
  EXPECT_EQ(a.Page.Compound.NumCompoundBox.Text, "1");
  EXPECT_EQ(a.Page.Compound.AnalyteCount(), 1);
  Set("CompoundUpDown", "2");
  EXPECT_EQ(a.Page.Compound.NumCompoundBox.Text, "2");
  EXPECT_EQ(Cell(1, 2), "Analyte 2");  // the row came back empty, so it is named again
  EXPECT_NE(SetControl(a, "CompoundGrid[C1]", "5"), "");  // the colour column is not typed
}

TEST_F(Compound, AnalyteColourButtonCyclesAndColoursTheCurves) {
  Set("NumCompoundBox", "2");
  Set("AnalyteSchemeGrid[A2]", "2");
  const CompoundPage& page = a.Page.Compound;
  Set("LigandColorButton", "1");
  EXPECT_EQ(page.LigandGrid.Text(2, 1), "3");
  EXPECT_EQ(page.LigandGrid.Text(2, 4), "9");
  EXPECT_EQ(Cell(3, 1), "17");                             // 1 mod 16 + 16: the same colour
  EXPECT_EQ(ColourIndex(a.Store.Raw().CurveFlags[1]), 4);  // flow cell 2 green

  AnalyteColorButtonClick(a);  // by analyte: the flow-cell colours go
  EXPECT_EQ(page.AnalyteColourMode, 1);
  EXPECT_EQ(Cell(3, 2), "2");
  EXPECT_EQ(page.LigandColourMode, 0);
  EXPECT_FALSE(page.LigandColorButtonEnabled);
  EXPECT_EQ(page.LigandGrid.Text(2, 1), "1");
  EXPECT_EQ(ColourIndex(a.Store.Raw().CurveFlags[3]), 2);  // injection 2: analyte 2
  EXPECT_NE(SetControl(a, "LigandColorButton", "1"), "");  // disabled

  AnalyteColorButtonClick(a);  // by concentration
  EXPECT_EQ(Cell(3, 1), "32");
  AnalyteColorButtonClick(a);  // and back after three clicks
  EXPECT_EQ(page.AnalyteColourMode, 0);
  EXPECT_EQ(Cell(3, 2), "1");
  EXPECT_TRUE(page.LigandColorButtonEnabled);
  EXPECT_EQ(ColourIndex(a.Store.Raw().CurveFlags[3]), 1);
  Set("AnalyteColorButton", "2");  // a script reaches a mode by clicking
  EXPECT_EQ(page.AnalyteColourMode, 2);
}

TEST_F(Compound, AnalyteNamesOfInjectionsAndTheCheckOnLeaving) {
  Set("NumCompoundBox", "2");
  Set("CompoundGrid[A2]", "Heparin");
  Set("AnalyteSchemeGrid[A2]", "2");
  Set("AnalyteSchemeGrid[A3]", "5");
  EXPECT_EQ(AnalyteNameOfInjection(a, 1), "Analyte 1");
  EXPECT_EQ(AnalyteNameOfInjection(a, 2), "Heparin");
  EXPECT_EQ(AnalyteNameOfInjection(a, 3), "");
  EXPECT_EQ(AnalyteNameOfInjection(a, 99), "");

  EXPECT_FALSE(a.PageControlChanging(PageId::Compound, PageId::Bound));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "Table entry (A3) greater than number of analytes\nIncrease number of analytes in "
            "table on left");
  EXPECT_EQ(host.messages[0].caption, "Invalid analyte number");
  Set("AnalyteSchemeGrid[A1]", "0");
  EXPECT_FALSE(a.PageControlChanging(PageId::Compound, PageId::Data));
  EXPECT_EQ(host.messages.back().text, "Table entry (A1) should be at least 1");
  // Other pages are left whatever the table holds.
  EXPECT_TRUE(a.PageControlChanging(PageId::Data, PageId::Compound));
  Set("AnalyteSchemeGrid[A1]", "1");
  Set("AnalyteSchemeGrid[A3]", "2");
  EXPECT_TRUE(a.PageControlChanging(PageId::Compound, PageId::Data));
}

TEST_F(Compound, SelectorsMarkProcessedSlotsAndTheReferenceFlowCell) {
  Set("Ref1Button", "1");
  Set("StartBoundBox", "5");
  Set("StopBoundBox", "15");
  Set("BoundCheck", "1");
  ASSERT_EQ(a.Store.Slot(StageBound).CurveCount, 6);
  Set("FcListBox", "2");
  SelectorChange(a);
  auto notShown = [&](int k, int fc) {
    const StageBuffer& s = a.Store.Slot(k);
    bool any = false;
    bool all = true;
    for (int c = 0; c < s.CurveCount; ++c) {
      if (a.Store.Info().FlowCell[static_cast<size_t>(s.RawCurve[static_cast<size_t>(c)])] != fc)
        continue;
      any = true;
      all = all && IsNotShown(s.CurveFlags[static_cast<size_t>(c)]);
    }
    return any && all;
  };
  for (int k : {StageRaw, StageCut, StageReference, StageBound}) {
    EXPECT_TRUE(notShown(k, 3)) << k;
    EXPECT_FALSE(notShown(k, 2)) << k;
  }
  EXPECT_TRUE(notShown(StageRaw, 1));
  // All flow cells: the reference is shown as loaded and absent after subtraction; a run
  // keeps the marks in the records the bound stage makes.
  Set("FcListBox", "0");
  SelectorChange(a);
  EXPECT_FALSE(notShown(StageRaw, 1));
  EXPECT_FALSE(notShown(StageBound, 3));
  Set("AnalyteSchemeGrid[A3]", "2");
  Set("NumCompoundBox", "2");
  a.RunPipeline(StageRaw);  // as leaving the edited Compound page does
  Set("AnalyteListBox", "1");
  SelectorChange(a);
  a.RunPipeline(StageBound);
  EXPECT_EQ(a.Store.Slot(StageBound).CurveCount, 6);
  int hidden = 0;
  for (int c = 0; c < 6; ++c)
    hidden += IsNotShown(a.Store.Slot(StageBound).CurveFlags[static_cast<size_t>(c)]);
  EXPECT_EQ(hidden, 2);  // injection 3 on flow cells 2 and 3
}

}  // namespace
}  // namespace delvorin::testing
