// The injection tables: cell layout, concentration and analyte lookups, the layout after a
// load or a Rows change, and the table commands.
#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/scheme.h"
#include "core/settings_script.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

TEST(SchemeCells, InjectionsFillTheTableColumnByColumn) {
  EXPECT_EQ(CellName(InjectionCell(23, 10)), "C3");
  EXPECT_EQ(CellName(InjectionCell(10, 10)), "A10");
  EXPECT_EQ(CellName(InjectionCell(11, 10)), "B1");
  EXPECT_EQ(InjectionOfCell({3, 3}, 10), 23);
  EXPECT_EQ(InjectionOfCell({0, 3}, 10), 0);
  EXPECT_EQ(ColumnLetters(26), "Z");
  EXPECT_EQ(ColumnLetters(27), "AA");
  EXPECT_EQ(ParseCellName("aa12"), (CellPos{27, 12}));
  EXPECT_FALSE(ParseCellName("B"));
  EXPECT_FALSE(ParseCellName("3B"));
  EXPECT_FALSE(ParseCellName("B0"));
  EXPECT_FALSE(ParseCellName("B3x"));
}

class SchemeTest : public ::testing::Test {
 protected:
  // Loaded curves of the given injections (two flow cells each), laid out with `rows` rows.
  void Load(const std::vector<int>& injections, int rows = 10) {
    std::vector<TestCurve> curves;
    for (int n : injections)
      for (int fc = 1; fc <= 2; ++fc)
        curves.push_back(SampledCurve(fc, n, 0.0, 1.0, 5, [](double t) { return t; }));
    ASSERT_TRUE(LoadCurves(a, curves));
    a.Page.Data.RowUpDown.Position = rows;
    LayoutScheme(a);
  }
  CellTable& Conc() { return a.Page.Data.SchemeGrid; }
  CellTable& Analytes() { return a.Page.Compound.AnalyteSchemeGrid; }
  void Type(CellTable& table, const char* cell, const std::string& text) {
    const CellPos pos = *ParseCellName(cell);
    table.UserWrite(pos.col, pos.row, text);
  }

  RecordingHost host;
  Analysis a{host};
};

TEST_F(SchemeTest, ConcentrationTextsLiteralDilutionAndCodes) {
  Load({1, 2, 3, 4, 5, 6, 7, 8});
  a.Page.Data.StockConcBox.Text = "10u";
  a.Page.Data.DilutionBox.Text = "3";
  const std::vector<std::pair<std::string, double>> cases = {
      {"3", 10e-6 / 9}, {"1", 10e-6},   {"1.0", 1.0}, {"3n", 3e-9},  {"2.5e-7", 2.5e-7},
      {"0", 0.0},       {"dmso", -1.0}, {"x", -2.0},  {"---", -2.0}, {"junk", -2.0}};
  for (size_t i = 0; i < cases.size(); ++i) {
    Conc().SetText(1, static_cast<int>(i % 8) + 1, cases[i].first);
    EXPECT_DOUBLE_EQ(ConcentrationOfInjection(a, static_cast<int>(i % 8) + 1), cases[i].second)
        << cases[i].first;
  }
  EXPECT_EQ(ConcentrationOfInjection(a, 0), 0.0);
  EXPECT_EQ(ConcentrationOfInjection(a, 99), 0.0);  // beyond the table
}

TEST_F(SchemeTest, WithoutAUsableDilutionFactorEveryPositionIsZero) {
  Load({1, 2});
  a.Page.Data.StockConcBox.Text = "10u";
  Conc().SetText(1, 2, "2");
  for (const char* dilution : {"", "0", "-3", "abc"}) {
    a.Page.Data.DilutionBox.Text = dilution;
    EXPECT_EQ(ConcentrationOfInjection(a, 2), 0.0) << dilution;
  }
  a.Page.Data.DilutionBox.Text = "2";
  a.Page.Data.StockConcBox.Text = "";
  EXPECT_EQ(ConcentrationOfInjection(a, 2), 0.0);
}

TEST_F(SchemeTest, GapsAndTheEndOfTheLastColumnAreBlocked) {
  Load({1, 2, 4}, 2);
  ASSERT_EQ(Conc().ColCount(), 3);  // header column and two columns
  ASSERT_EQ(Conc().RowCount(), 3);
  EXPECT_TRUE(Conc().Blocked(2, 1));  // B1: injection 3, no curve
  EXPECT_TRUE(Analytes().Blocked(2, 1));
  EXPECT_FALSE(Conc().Blocked(2, 2));  // B2: injection 4
  EXPECT_EQ(Conc().Text(2, 0), "B");
  EXPECT_EQ(Conc().Text(0, 2), "2");
  EXPECT_EQ(Analytes().Text(1, 1), "1");

  Load({1, 2, 3}, 2);
  EXPECT_TRUE(Conc().Blocked(2, 2));  // after the last injection
  EXPECT_FALSE(Conc().Blocked(2, 1));
}

TEST_F(SchemeTest, ChangingRowsKeepsEveryTextWithItsInjection) {
  Load({1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}, 10);  // injection 7 missing
  for (int n = 1; n <= 12; ++n) {
    const CellPos cell = InjectionCell(n, 10);
    if (!Conc().Blocked(cell.col, cell.row))
      Conc().SetText(cell.col, cell.row, std::to_string(n) + "n");
  }
  Analytes().SetText(2, 2, "3");  // injection 12
  a.Page.Data.RowUpDown.Position = 5;
  RowUpDownClick(a);
  EXPECT_EQ(Conc().RowCount(), 6);
  EXPECT_EQ(Conc().ColCount(), 4);
  for (int n : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}) {
    const CellPos cell = InjectionCell(n, 5);
    EXPECT_EQ(Conc().Text(cell.col, cell.row), std::to_string(n) + "n") << n;
    EXPECT_DOUBLE_EQ(ConcentrationOfInjection(a, n), n * 1e-9);
  }
  EXPECT_TRUE(Conc().Blocked(2, 2));  // injection 7
  EXPECT_EQ(AnalyteOfInjection(a, 12), 3);
  EXPECT_EQ(AnalyteOfInjection(a, 11), 1);
}

TEST_F(SchemeTest, RowsChangeWhileControlsAreSetDoesNothing) {
  Load({1, 2, 3});
  a.UpdatingControls = true;
  a.Page.Data.RowUpDown.Position = 1;
  RowUpDownClick(a);
  EXPECT_EQ(Conc().RowCount(), 11);
}

TEST_F(SchemeTest, CodesBlockTheAnalyteCellAndAssignAnalytes) {
  Load({1, 2, 3});
  Type(Conc(), "A1", "d");
  Type(Conc(), "A2", "x");
  Type(Conc(), "A3", "5n");
  UpdateAnalyteCells(a);
  EXPECT_TRUE(Analytes().Blocked(1, 1));
  EXPECT_TRUE(Analytes().Blocked(1, 2));
  EXPECT_FALSE(Analytes().Blocked(1, 3));
  EXPECT_TRUE(a.SchemeEdited);
  Type(Analytes(), "A3", "2");
  AssignAnalytes(a);
  // A blocked cell keeps its "1": codes carry analyte 1 along.
  EXPECT_EQ(a.Store.Info().Analyte, (std::vector<int>{1, 1, 1, 1, 2, 2}));
  // A solvent standard that becomes a sample gets an editable analyte cell holding "1".
  Type(Conc(), "A1", "7n");
  UpdateAnalyteCells(a);
  EXPECT_FALSE(Analytes().Blocked(1, 1));
  EXPECT_EQ(Analytes().Text(1, 1), "1");
}

// A script that writes injection cells brings the analyte cells up to date before it sets
// anything else, and at its end.
TEST_F(SchemeTest, AScriptsOtherSettingsSeeTheAnalyteCellsOfItsInjectionCells) {
  struct Case {
    std::vector<ControlSetting> script;
    bool applied;
    bool a2Blocked;
    const char* a2Text;
  };
  const Case cases[] = {
      {{{"SchemeGrid[A2]", "d", ""}, {"AnalyteSchemeGrid[A2]", "2", ""}}, false, true, "1"},
      {{{"SchemeGrid[A3]", "5n", ""}, {"SchemeGrid[A2]", "d", ""}}, true, true, "1"},
      {{{"SchemeGrid[A2]", "d", ""},
        {"SchemeGrid[A2]", "250n", ""},
        {"AnalyteSchemeGrid[A2]", "2", ""}},
       true,
       false,
       "2"},
  };
  // The loads keep each injection's texts: the cases follow one another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.back().name);
    Load({1, 2, 3});
    std::string error;
    EXPECT_EQ(ApplySettings(a, c.script, error), c.applied) << error;
    EXPECT_EQ(Analytes().Blocked(1, 2), c.a2Blocked);
    EXPECT_EQ(Analytes().Text(1, 2), c.a2Text);
    EXPECT_FALSE(a.AnalyteCellsHeld);
    // Typed after the script, a cell takes effect at once again.
    Type(Conc(), "A1", "d");
    EXPECT_TRUE(Analytes().Blocked(1, 1));
  }
}

TEST_F(SchemeTest, EditsOfTheInjectionTableReblockTheAnalyteCellsAtOnce) {
  Load({1, 2, 3, 4, 5, 6, 7});
  Type(Conc(), "A2", "d");
  Type(Conc(), "A7", "7");
  EXPECT_TRUE(Analytes().Blocked(1, 2));
  EXPECT_FALSE(Analytes().Blocked(1, 7));
  // A standard that becomes a sample opens its analyte cell; a sample that becomes a
  // standard closes it, without any other step in between.
  Type(Conc(), "A2", "250n");
  Type(Conc(), "A7", "d");
  EXPECT_FALSE(Analytes().Blocked(1, 2));
  EXPECT_EQ(Analytes().Text(1, 2), "1");
  EXPECT_TRUE(Analytes().Blocked(1, 7));
}

TEST_F(SchemeTest, ConcentrationsFollowTheTableAndTheDilutionBoxes) {
  Load({1, 2});
  a.Page.Data.StockConcBox.Text = "1u";
  a.Page.Data.DilutionBox.Text = "10";
  Type(Conc(), "A2", "2");
  EXPECT_DOUBLE_EQ(ConcentrationOfCurve(a, 2), 1e-7);
  // A changed stock is seen at the next read, though the table itself did not change.
  a.Page.Data.StockConcBox.Text = "2u";
  StockConcBoxChange(a);
  EXPECT_DOUBLE_EQ(ConcentrationOfCurve(a, 3), 2e-7);
  EXPECT_DOUBLE_EQ(FirstConcentrationOfInjection(a, 2), 2e-7);
  a.Store.Raw().CurveFlags[2] |= CurveHidden;
  a.Store.Raw().CurveFlags[3] |= CurveHidden;
  EXPECT_EQ(FirstConcentrationOfInjection(a, 2), -2.0);
}

TEST_F(SchemeTest, HideAndUnhideInjections) {
  Load({1, 2, 3});
  Type(Analytes(), "A2", "4");
  Conc().SetSelected(1, 2, true);
  SchemeHideClick(a, Conc());
  EXPECT_TRUE(Conc().Hidden(1, 2));
  EXPECT_TRUE(Analytes().Blocked(1, 2));
  EXPECT_TRUE(IsHidden(a.Store.Raw().CurveFlags[2]));
  EXPECT_TRUE(IsHidden(a.Store.Raw().CurveFlags[3]));
  EXPECT_FALSE(IsHidden(a.Store.Raw().CurveFlags[0]));
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 4);  // the pipeline ran without them
  // A layout keeps the hidden injection hidden.
  LayoutScheme(a);
  EXPECT_TRUE(Conc().Hidden(1, 2));
  EXPECT_TRUE(IsHidden(a.Store.Raw().CurveFlags[2]));

  Conc().SetSelected(1, 2, true);
  SchemeUnhideClick(a, Conc());
  EXPECT_FALSE(Conc().Hidden(1, 2));
  EXPECT_FALSE(Analytes().Blocked(1, 2));
  EXPECT_EQ(Analytes().Text(1, 2), "4");
  EXPECT_FALSE(IsHidden(a.Store.Raw().CurveFlags[2]));
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 6);
}

TEST(SchemeUnits, UnitLettersAreReplaced) {
  EXPECT_EQ(TextInUnit("250n", SchemeUnit::Micro), "250u");
  EXPECT_EQ(TextInUnit("250N", SchemeUnit::Pico), "250p");
  EXPECT_EQ(TextInUnit("3", SchemeUnit::Molar), "3.0");
  EXPECT_EQ(TextInUnit("2.5e-7", SchemeUnit::Molar), "2.5e-7");
  EXPECT_EQ(TextInUnit("2.5u", SchemeUnit::Dilution), "2");
  EXPECT_EQ(TextInUnit("4", SchemeUnit::Milli), "4m");
}

TEST_F(SchemeTest, UnitsCommandChangesSelectedCellsAndRuns) {
  Load({1, 2, 3});
  Conc().SetText(1, 1, "5");
  Conc().SetText(1, 2, "7n");
  Conc().SetSelected(1, 1, true);
  Conc().SetSelected(1, 2, true);
  SchemeUnitsClick(a, Conc(), SchemeUnit::Nano);
  EXPECT_EQ(Conc().Text(1, 1), "5n");
  EXPECT_EQ(Conc().Text(1, 2), "7n");
  EXPECT_DOUBLE_EQ(a.Store.Info().Concentration[0], 5e-9);
}

TEST_F(SchemeTest, SelectedInjectionsAreDrawnBold) {
  Load({1, 2, 3});
  Conc().PressCell(1, 2, false, false);
  EXPECT_FALSE(IsBold(a.Store.Raw().CurveFlags[0]));
  EXPECT_TRUE(IsBold(a.Store.Raw().CurveFlags[2]));
  EXPECT_TRUE(IsBold(a.Store.Raw().CurveFlags[3]));
  Conc().PressCell(0, 3, false, false);  // the row header of row 3
  EXPECT_FALSE(IsBold(a.Store.Raw().CurveFlags[2]));
  EXPECT_TRUE(IsBold(a.Store.Raw().CurveFlags[4]));

  SelectInjectionOfCurve(a, 1);
  EXPECT_TRUE(Conc().Selected(1, 1));
  EXPECT_FALSE(Conc().Selected(1, 3));
  EXPECT_TRUE(IsBold(a.Store.Raw().CurveFlags[0]));
  SelectInjectionOfCurve(a, -1);
  EXPECT_FALSE(Conc().HasSelection());
  EXPECT_FALSE(IsBold(a.Store.Raw().CurveFlags[0]));
}

// A curve shown alone on the Data graph gives way once another injection is selected.
TEST_F(SchemeTest, SelectingAnotherInjectionLeavesTheChosenCurve) {
  Load({1, 2, 3});
  EXPECT_FALSE(SelectionLeavesCurve(a, 2));  // nothing selected
  Conc().PressCell(1, 2, false, false);      // the curves of injection 2 (2 and 3)
  EXPECT_FALSE(SelectionLeavesCurve(a, 2));
  EXPECT_FALSE(SelectionLeavesCurve(a, 3));
  EXPECT_TRUE(SelectionLeavesCurve(a, 0));
  Conc().PressCell(1, 3, false, true);  // and injection 3
  EXPECT_TRUE(SelectionLeavesCurve(a, 2));
  EXPECT_FALSE(SelectionLeavesCurve(a, 99));
}

}  // namespace
}  // namespace delvorin::testing
