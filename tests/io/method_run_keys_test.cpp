// The run's setting lines read from hand-written method text: each key, the comma forms of
// files older than version 1.10, the injection table's cells, and lines that cannot be read.
#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/flags.h"
#include "fit/number_text.h"
#include "io/method_test_support.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

class MethodRunKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { a.Reset(); }
  RecordingHost host;
  Analysis a{host};
};

TEST_F(MethodRunKeysTest, RunConditionsBoxesAndInstrument) {
  const auto problems = ReadSettingLines(a,
                                         "\nInstrument: T100\n"
                                         "\nInj end: 90 s\n"
                                         "Stock conc: 400n\n"
                                         "Dilution: 2\n\n"
                                         "RowCount: 8\n\n"
                                         "\nTemperature: 25.00\n"
                                         "\nFlowRate: 30,00\n");
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(a.InstrumentMode, 2);
  EXPECT_EQ(a.Page.Dmso.InjEndBox.Text, "90 s");
  // The solvent window follows the injection end: its middle third.
  EXPECT_EQ(ParseNumber(a.Page.Dmso.StartDMSOBox.Text, 0), 30.0);
  EXPECT_EQ(ParseNumber(a.Page.Dmso.StopDMSOBox.Text, 0), 60.0);
  EXPECT_TRUE(a.WindowSetByUser[StageSolvent]);
  EXPECT_EQ(a.Page.Data.StockConcBox.Text, "400n");
  EXPECT_EQ(a.Page.Data.DilutionBox.Text, "2");
  EXPECT_EQ(a.Page.Data.RowUpDown.Position, 8);
  EXPECT_EQ(a.Temperature, 25.0);
  EXPECT_EQ(a.FlowRate, 30.0);  // either decimal separator

  ReadSettingLines(a, "Instrument: S51\nInj end: none\n");
  EXPECT_EQ(a.InstrumentMode, 1);
  EXPECT_EQ(a.Page.Dmso.StartDMSOBox.Text.substr(0, 2), "30");  // kept: no injection end
  ReadSettingLines(a, "Instrument: other\n");
  EXPECT_EQ(a.InstrumentMode, 0);
}

TEST_F(MethodRunKeysTest, WindowsInBothVersionFormsSwitchTheirStagesOn) {
  EXPECT_TRUE(ReadSettingLines(a,
                               "Zero: -25\t-5\n\nCrop: -30\t150.5\n\nAverage: 2\n\n"
                               "Align: -10\t10\n\nReference: 2\n")
                  .empty());
  EXPECT_EQ(a.Page.Zero.StartZeroBox.Text, "-25");
  EXPECT_EQ(a.Page.Zero.StopZeroBox.Text, "-5");
  EXPECT_TRUE(a.Switch.Zero && a.Page.Zero.ZeroCheck.Checked);
  EXPECT_FALSE(a.WindowSetByUser[StageZero]);
  EXPECT_EQ(a.Page.Crop.StopCropBox.Text, "150.5");
  EXPECT_TRUE(a.Switch.Crop && a.Page.Crop.CropCheck.Checked && a.WindowSetByUser[StageCrop]);
  EXPECT_EQ(a.Page.Crop.CropSecondsBox.Text, "2");
  EXPECT_TRUE(a.Page.Crop.CropAverageCheck.Checked);
  EXPECT_EQ(a.Page.Align.StartAlignBox.Text, "-10");
  EXPECT_TRUE(a.Switch.Align && a.Page.Align.AlignCheck.Checked && a.WindowSetByUser[StageAlign]);
  EXPECT_TRUE(a.Page.Ref.Ref2Button.Checked && !a.Page.Ref.RefNoneButton.Checked);
  EXPECT_TRUE(a.Switch.Reference);

  a.Reset();
  // Version 1.05: a comma and a blank between the fields; a tab is part of a field there.
  EXPECT_TRUE(ReadSettingLines(a, "Zero: 1, 2\nCrop: 3,5, 4\nAlign: 5\t6, 7\n", 105).empty());
  EXPECT_EQ(a.Page.Zero.StartZeroBox.Text, "1");
  EXPECT_EQ(a.Page.Zero.StopZeroBox.Text, "2");
  EXPECT_EQ(a.Page.Crop.StartCropBox.Text, "3,5");
  EXPECT_EQ(a.Page.Crop.StopCropBox.Text, "4");
  EXPECT_EQ(a.Page.Align.StartAlignBox.Text, "5\t6");
  EXPECT_TRUE(a.Switch.Zero && a.Switch.Crop && a.Switch.Align);
}

TEST_F(MethodRunKeysTest, LinesWithMissingFieldsKeepTheStartValuesAndAreNoted) {
  const auto problems = ReadSettingLines(a,
                                         "Zero: 5\n"          // no stop
                                         "Crop: 1, 2\n"       // the comma form in a new file
                                         "Align: \t3\n"       // no start
                                         "Average: \n"        // nothing
                                         "Reference: 7\n"     // no such button
                                         "Rows: x\n"          // no number
                                         "Cols: -3\n"         // out of range
                                         "RowCount: 99999\n"  // beyond the counter
                                         "Temperature: warm\n"
                                         "FlowRate:\n");
  EXPECT_EQ(problems.size(), 10u);
  EXPECT_NE(problems[0].find("line 1: Zero: 5"), std::string::npos);
  EXPECT_FALSE(a.Switch.Zero || a.Switch.Crop || a.Switch.Align || a.Switch.Reference);
  EXPECT_TRUE(a.Page.Zero.StartZeroBox.Text.empty());
  EXPECT_FALSE(a.Page.Crop.CropAverageCheck.Checked);
  EXPECT_TRUE(a.Page.Ref.RefNoneButton.Checked);
  EXPECT_EQ(a.Page.Data.RowUpDown.Position, DataPage::kStartRows);
  EXPECT_EQ(a.Temperature, 20.0);
  EXPECT_EQ(a.FlowRate, 0.0);
}

TEST_F(MethodRunKeysTest, ReferenceZeroLeavesTheStageOff) {
  ReadSettingLines(a, "Reference: 0\n");
  EXPECT_TRUE(a.Page.Ref.RefNoneButton.Checked);
  EXPECT_FALSE(a.Switch.Reference);
}

// Cells as the writer leaves them: a blank before a shown cell, parentheses around a
// hidden one, " -" for a hidden "---".
TEST_F(MethodRunKeysTest, SchemeCellsWithHiddenAndBlockedCells) {
  const auto problems = ReadSettingLines(a,
                                         "Rows: 3\nCols: 2\nGrid:\n"
                                         " 250n\t(1.00e-7)\n"
                                         " -\t d\n"
                                         " x\t \n"
                                         "\n"
                                         "Zero: 1\t2\n");
  EXPECT_TRUE(problems.empty());
  const CellTable& conc = a.Page.Data.SchemeGrid;
  const CellTable& analytes = a.Page.Compound.AnalyteSchemeGrid;
  EXPECT_EQ(conc.RowCount(), 4);
  EXPECT_EQ(conc.ColCount(), 3);
  EXPECT_EQ(analytes.RowCount(), 4);
  EXPECT_EQ(a.Page.Data.RowUpDown.Position, 3);
  EXPECT_EQ(conc.Text(1, 1), "250n");
  EXPECT_FALSE(conc.Hidden(1, 1));
  EXPECT_EQ(analytes.Text(1, 1), "1");
  EXPECT_EQ(conc.Text(2, 1), "1.00e-7");
  EXPECT_TRUE(conc.Hidden(2, 1));
  EXPECT_TRUE(analytes.Blocked(2, 1));
  EXPECT_EQ(conc.Text(1, 2), "---");
  EXPECT_TRUE(conc.Hidden(1, 2));
  EXPECT_TRUE(analytes.Blocked(1, 2));
  EXPECT_EQ(conc.Text(2, 2), "d");
  EXPECT_EQ(conc.Text(1, 3), "---");  // any text with an x
  EXPECT_TRUE(conc.Hidden(1, 3));
  EXPECT_EQ(conc.Text(2, 3), "");
  EXPECT_FALSE(conc.Hidden(2, 3));
  EXPECT_TRUE(a.Switch.Zero);  // the line after the table is read as a setting
}

// A cell the table shows in error is read back as it was typed, not as a hidden injection.
TEST_F(MethodRunKeysTest, SchemeCellsInErrorComeBackAsTyped) {
  EXPECT_TRUE(ReadSettingLines(a, "Rows: 3\nCols: 1\nGrid:\n 3.5x\n 31n32n\n x\n\n").empty());
  const CellTable& conc = a.Page.Data.SchemeGrid;
  EXPECT_EQ(conc.Text(1, 1), "3.5x");
  EXPECT_FALSE(conc.Hidden(1, 1));
  EXPECT_EQ(conc.Text(1, 2), "31n32n");
  EXPECT_EQ(conc.Text(1, 3), "---");
  EXPECT_TRUE(conc.Hidden(1, 3));
}

TEST_F(MethodRunKeysTest, SchemeCellsOfOldFilesAreSeparatedByCommas) {
  EXPECT_TRUE(ReadSettingLines(a, "Rows: 2\nCols: 2\nGrid:\n 1,(2)\n -, 4\n\n", 105).empty());
  const CellTable& conc = a.Page.Data.SchemeGrid;
  EXPECT_EQ(conc.Text(1, 1), "1");
  EXPECT_EQ(conc.Text(2, 1), "2");
  EXPECT_TRUE(conc.Hidden(2, 1));
  EXPECT_EQ(conc.Text(1, 2), "---");
  EXPECT_EQ(conc.Text(2, 2), "4");
}

TEST_F(MethodRunKeysTest, AnInjectionTableThatEndsEarlyStopsAtTheNextSettingLine) {
  const auto problems =
      ReadSettingLines(a, "Rows: 3\nCols: 2\nGrid:\n 1\t 2\n 3\t 4\nCrop: 5\t6\n\nAlign: 1\t2\n");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Grid"), std::string::npos);
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(2, 2), "4");
  EXPECT_EQ(a.Page.Crop.StartCropBox.Text, "5");
  EXPECT_TRUE(a.Switch.Crop && a.Switch.Align);
  a.Reset();
  // A table at the end of the text, and a grid whose size was never read.
  EXPECT_EQ(ReadSettingLines(a, "Rows: 2\nCols: 2\nGrid:\n 1\t").size(), 1u);
  a.Reset();
  EXPECT_TRUE(ReadSettingLines(a, "Grid:\n 1\t 2\nZero: 1\t2\n").empty());
  EXPECT_TRUE(a.Switch.Zero);
}

// A long row of a wide table is read whole (there is no line length limit).
TEST_F(MethodRunKeysTest, AWideInjectionTableIsReadWhole) {
  std::string text = "Rows: 1\nCols: 300\nGrid:\n";
  for (int c = 1; c <= 300; ++c) text += " " + std::to_string(c) + (c < 300 ? "\t" : "\n");
  EXPECT_TRUE(ReadSettingLines(a, text + "\n").empty());
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(300, 1), "300");
}

// The run's lines as written for an analysis without data, and read back into the same.
TEST_F(MethodRunKeysTest, TheRunLinesOfAMethodWithoutDataReadBackTheSame) {
  a.InstrumentMode = 1;
  a.Page.Dmso.InjEndBox.Text = "90";
  a.WindowSetByUser[StageSolvent] = true;  // typed by the user
  a.Page.Data.StockConcBox.Text = "1u";
  a.Page.Data.DilutionBox.Text = "3";
  a.Page.Data.RowUpDown.Position = 6;
  a.Temperature = 25;
  a.FlowRate = 30;
  a.Switch.Crop = true;
  a.Page.Crop.StartCropBox.Text = "-5";
  a.Page.Crop.StopCropBox.Text = "60";
  a.Page.Crop.CropAverageCheck.Checked = true;
  a.Page.Crop.CropSecondsBox.Text = "half";
  std::string out;
  WriteRunLines(out, a);
  EXPECT_EQ(out,
            "\nInstrument: S51\n\nInj end: 90\nStock conc: 1u\nDilution: 3\n\nRowCount: 6\n\n"
            "\nTemperature: 25" +
                std::string(1, LocaleDecimalSeparator()) + "00\n\nFlowRate: 30" +
                std::string(1, LocaleDecimalSeparator()) +
                "00\nRows: 6\nCols: 0\nGrid:\n\nCrop: -5\t60\n\nAverage: 0\n\n");
  RecordingHost h;
  Analysis b(h);
  b.Reset();
  EXPECT_TRUE(ReadSettingLines(b, out).empty());
  std::string again;
  WriteRunLines(again, b);
  EXPECT_EQ(again, out);
}

// A tab or line end typed into a cell would shift every later cell of the table.
TEST_F(MethodRunKeysTest, ACellWithATabOrLineEndKeepsTheTableInPlace) {
  ASSERT_TRUE(ReadSettingLines(a, "Rows: 1\nCols: 3\nGrid:\n 1u\t 2u\t 3u\n\n").empty());
  a.Page.Data.SchemeGrid.SetText(1, 1, "1\tu");
  a.Page.Data.SchemeGrid.SetText(2, 1, "2\nu");
  std::string out;
  WriteRunLines(out, a);
  RecordingHost h;
  Analysis b(h);
  b.Reset();
  EXPECT_TRUE(ReadSettingLines(b, out).empty());
  EXPECT_EQ(b.Page.Data.SchemeGrid.Text(1, 1), "1 u");
  EXPECT_EQ(b.Page.Data.SchemeGrid.Text(2, 1), "2 u");
  EXPECT_EQ(b.Page.Data.SchemeGrid.Text(3, 1), "3u");
}

}  // namespace
}  // namespace delvorin::testing
