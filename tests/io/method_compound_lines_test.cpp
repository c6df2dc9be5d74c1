// The method file's lines of the Blank and Compound pages and of the tool bar: each key
// read from hand-written text in both version forms, the bad lines, the analyte block cut
// short or promising more rows than follow, and write -> read -> write of an analysis
// whose analytes were typed on the Compound page.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/load_services.h"
#include "core/pages/compound_handlers.h"
#include "core/scheme.h"
#include "io/method_parts.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

// Two flow cells, injections 1 to 6; injection n of flow cell f is curve 2(n-1) + f-1.
std::vector<TestCurve> TwoCellRun() {
  std::vector<TestCurve> curves;
  for (int n = 1; n <= 6; ++n)
    for (int f = 1; f <= 2; ++f)
      curves.push_back(SampledCurve(f, n, 0.0, 1.0, 5, [n](double t) { return n * t; }));
  return curves;
}

// The injection table of the run, four rows to a column: a blank, three samples, a solvent
// standard and an injection without a concentration; injections 7 and 8 are missing.
void LayOutRun(Analysis& a) {
  ASSERT_TRUE(LoadCurves(a, TwoCellRun()));
  // Four rows to a column puts injections 1 to 4 in the first column and 5 and 6 in the second, so
  // the table has room for injections 7 and 8, which have no curves.
  a.Page.Data.RowUpDown.Position = 4;
  LayoutScheme(a);
  // Injection n takes entry n-1. The expected written table later blocks injection 4 ("d", the
  // solvent standard) and injection 6 ("x", no concentration).
  const char* concentrations[] = {"0", "1e-7", "2e-7", "d", "4e-7", "x"};
  for (int n = 1; n <= 6; ++n) {
    const CellPos cell = InjectionCell(n, 4);
    a.Page.Data.SchemeGrid.SetText(cell.col, cell.row, concentrations[n - 1]);
  }
  // Runs only after all six cells are typed, so the analyte cells are brought up to date from the
  // finished scheme in one pass.
  RecomputeConcentrations(a);
  UpdateAnalyteCells(a);
}

// Each test gets one host and one analysis. The Read overloads without a target read into that
// analysis.
class MethodCompoundLines : public ::testing::Test {
 protected:
  // Reads the setting lines into b as a method file of that version would, with the
  // injection tables rows x cols.
  std::vector<std::string> Read(Analysis& target, std::string_view text, int version = 200,
                                int rows = -1, int cols = -1) {
    // The reader walks these lines in order and collects what it could not use as text in
    // problems. An empty result means every line was accepted.
    MethodText lines(text);
    // dataLoaded is taken from the target, so a test can clear DataLoaded to make the read treat
    // the curves in memory as not loaded with this method. Rows and cols of -1 are passed through
    // unchanged when a test gives no table size.
    MethodReadState s{.a = target,
                      .text = lines,
                      .version = version,
                      .dataLoaded = target.DataLoaded,
                      .rows = rows,
                      .cols = cols,
                      .problems = {}};
    // Set only for the duration of the read and cleared afterwards, so the target is left with the
    // flag off once Read returns.
    target.UpdatingControls = true;
    ReadMethodSettings(s);
    target.UpdatingControls = false;
    return s.problems;
  }
  std::vector<std::string> Read(std::string_view text, int version = 200, int rows = -1,
                                int cols = -1) {
    return Read(a, text, version, rows, cols);
  }
  // Writes only the compound-related lines of the given analysis, so tests can compare them byte
  // for byte or feed them straight back to Read.
  static std::string Written(const Analysis& from) {
    std::string out;
    WriteCompoundLines(out, from);
    return out;
  }
  const CellTable& Compounds() const { return a.Page.Compound.CompoundGrid; }
  const CellTable& AnalyteCells() const { return a.Page.Compound.AnalyteSchemeGrid; }

  RecordingHost host;
  Analysis a{host};
};

TEST_F(MethodCompoundLines, BlankChoiceDespikeAllPointsAndSelectors) {
  // Twelve curves (six injections on two flow cells) give valid Exclude indices from 0 to 11.
  ASSERT_TRUE(LoadCurves(a, TwoCellRun()));
  const auto problems = Read(
      "Blank: Closest\nExclude: 3\nExclude: 12\nExclude: x\n\nSpike: 1111\n\n"
      "ShowAll: 1\n\nSelFc: 2\n\n");
  const BlankPage& blank = a.Page.Blank;
  EXPECT_TRUE(a.Switch.Blank);
  EXPECT_TRUE(blank.BlankClosestButton.Checked);
  EXPECT_FALSE(blank.BlankNoneButton.Checked || blank.BlankAverageButton.Checked);
  // Only curve 3 is marked. "Exclude: 12" is one past the last curve and "Exclude: x" is no
  // number; these are the two problems counted below.
  std::vector<int> removed(12, 0);
  removed[3] = 1;
  EXPECT_EQ(a.Store.Info().BlankRemoved, removed);
  EXPECT_TRUE(a.Tools.DespikeChecked);
  EXPECT_TRUE(a.AllPointsState && a.Tools.AllPointChecked);
  EXPECT_EQ(a.FcListBox.ItemIndex, 2);
  EXPECT_EQ(problems.size(), 2u) << "curve 12 does not exist, x is no number";

  // The second read reuses the first read's state. It checks which keys can clear or move what the
  // first read set.
  Read("Blank: Average\nSpike: 0\nShowAll: 0\nSelFc: 5\nSelFc: -1\n");
  EXPECT_TRUE(blank.BlankAverageButton.Checked);
  EXPECT_FALSE(blank.BlankClosestButton.Checked);
  EXPECT_TRUE(a.Tools.DespikeChecked) << "a zero never unchecks what the file checked";
  EXPECT_FALSE(a.AllPointsState || a.Tools.AllPointChecked);
  EXPECT_EQ(a.FcListBox.ItemIndex, 2) << "no such entry in the selector";
}

TEST_F(MethodCompoundLines, ExcludedBlanksNeedDataLoadedWithTheMethod) {
  ASSERT_TRUE(LoadCurves(a, TwoCellRun()));
  // With DataLoaded off, the Exclude line is dropped without being counted as a problem.
  a.DataLoaded = false;  // the curves in memory did not come with this method
  EXPECT_TRUE(Read("Exclude: 1\n").empty());
  EXPECT_EQ(a.Store.Info().BlankRemoved[1], 0);
}

TEST_F(MethodCompoundLines, ScalingSwitchesInTheirOldAndNewForms) {
  // The old single Scale line turns on both multiplying and dividing by molecular weight, and its
  // number goes into the scale box.
  Read("Scale: 50\n");
  EXPECT_EQ(a.Page.Compound.ScaleBox.Text, "50");
  EXPECT_TRUE(a.Switch.Multiply && a.Switch.DivideMW);
  EXPECT_TRUE(a.Page.Compound.ScaleCheck.Checked && a.Page.Compound.DivideMWCheck.Checked);

  // A fresh analysis keeps the first read's switches from showing through in the new-form checks.
  Analysis fresh{host};
  // "Divide: kg" is not "MW", so the divide switch and its check box stay off, while a Multiply
  // line with an empty value still turns multiplying on.
  Read(fresh, "Multiply: \n\nDivide: kg\n\n");
  EXPECT_EQ(fresh.Page.Compound.ScaleBox.Text, "") << "an empty box stays empty (factor 100)";
  EXPECT_TRUE(fresh.Switch.Multiply);
  EXPECT_FALSE(fresh.Switch.DivideMW || fresh.Page.Compound.DivideMWCheck.Checked);
  Read(fresh, "Divide: MW\n");
  EXPECT_TRUE(fresh.Switch.DivideMW && fresh.Page.Compound.DivideMWCheck.Checked);
}

TEST_F(MethodCompoundLines, LigandNamesAndColoursOnlyInTheTableRows) {
  // Text after the row number is kept as written, double space included. Rows 1 and 2 at the start
  // of this expected list are the rows these lines name.
  const auto problems = Read(
      "Ligand: 2 Anti-GST  chip\nLigand: 3\nLigand: 0 Title\nLigand: 5 Below\nLigand: x\n\n"
      "FcColor: 1 3\nFcColor: 4 9\nFcColor: 2\n\n");
  const CellTable& ligands = a.Page.Compound.LigandGrid;
  EXPECT_EQ(ligands.Text(kLigandName, 2), "Anti-GST  chip");
  EXPECT_EQ(ligands.Text(kLigandName, 3), "") << "nothing after the number";
  EXPECT_EQ(ligands.Text(kLigandName, 0), "Name") << "the title row is not a ligand";
  EXPECT_EQ(ligands.Text(kLigandName, 1), "Flow cell 1");
  EXPECT_EQ(ligands.Text(kLigandColour, 1), "3");
  EXPECT_EQ(ligands.Text(kLigandColour, 4), "9");
  EXPECT_EQ(ligands.Text(kLigandColour, 2), "");
  EXPECT_EQ(problems.size(), 3u);
}

TEST_F(MethodCompoundLines, AnalyteRowsColourWordAndInjectionTable) {
  // The injection table is given as two rows by two columns, matching the last two arguments of
  // the Read below.
  a.Page.Compound.AnalyteSchemeGrid.SetSize(3, 3);
  // Each analyte row is number, weight, name, then an optional tab and colour word. "1,5" is read
  // with a comma as 1.5, and "250.50" comes back as "250.5".
  const auto problems = Read(
      "SelAnalyte: 3\n\n"
      "Analytes: 3\n1 250.50 Drug A\t17\n2 0.0 \t18\n3 1,5 Last one\n"
      "2\t-\n1\t3\n\nMultiply: 10\n",
      200, 2, 2);
  EXPECT_TRUE(problems.empty()) << problems.front();
  const CompoundPage& page = a.Page.Compound;
  ASSERT_EQ(page.AnalyteCount(), 3);
  EXPECT_EQ(page.NumCompoundBox.Text, "3");
  EXPECT_EQ(page.CompoundUpDown.Position, 3);
  EXPECT_EQ(Compounds().Text(kCompoundName, 1), "Drug A");
  EXPECT_EQ(Compounds().Text(kCompoundWeight, 1), "250.5");
  EXPECT_EQ(Compounds().Text(kCompoundName, 2), "") << "an empty name stays empty";
  EXPECT_EQ(Compounds().Text(kCompoundWeight, 2), "0");
  // The colour word 18 is 16 + 2: colour 2, with the bit 16 that sets AnalyteColourMode to 1.
  EXPECT_EQ(Compounds().Text(kCompoundColour, 2), "2");
  EXPECT_EQ(Compounds().Text(kCompoundName, 3), "Last one");
  EXPECT_EQ(Compounds().Text(kCompoundWeight, 3), "1.5");
  EXPECT_EQ(Compounds().Text(kCompoundColour, 3), "1") << "no colour word";
  EXPECT_EQ(Compounds().Text(0, 3), "3");
  EXPECT_EQ(page.AnalyteColourMode, 1) << "bits 16 of the last row with a colour word";
  EXPECT_FALSE(page.LigandColorButtonEnabled);

  const std::vector<std::string> selector = {"All analytes", "Drug A", "", "Last one"};
  EXPECT_EQ(a.AnalyteListBox.Items, selector);
  EXPECT_EQ(a.AnalyteListBox.ItemIndex, 3) << "the choice read before the analytes";

  // The cells are addressed as column, row. "2\t-" fills row 1 with analyte 2 and a blocked cell,
  // and "1\t3" fills row 2.
  EXPECT_EQ(AnalyteCells().Text(1, 1), "2");
  EXPECT_TRUE(AnalyteCells().Blocked(2, 1));
  EXPECT_EQ(AnalyteCells().Text(1, 2), "1");
  EXPECT_EQ(AnalyteCells().Text(2, 2), "3");
  // The blank line ends the injection table, so "Multiply: 10" is read as a setting again.
  EXPECT_TRUE(a.Switch.Multiply) << "the line after the block is a setting again";
}

TEST_F(MethodCompoundLines, OlderFilesSeparateCellsWithCommas) {
  a.Page.Compound.AnalyteSchemeGrid.SetSize(4, 2);
  // Version 105 uses the old "Compounds" key. Its injection row " 2, -, 1" is one row of three
  // comma-separated cells, and with no colour words the mode stays 0.
  const auto problems =
      Read("Compounds: 2\n1 100.0 Old name\n2 200.0 Other\n 2, -, 1\n", 105, 1, 3);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(Compounds().Text(kCompoundName, 1), "Old name");
  EXPECT_EQ(Compounds().Text(kCompoundColour, 2), "1");
  EXPECT_EQ(a.Page.Compound.AnalyteColourMode, 0);
  EXPECT_EQ(AnalyteCells().Text(1, 1), "2");
  EXPECT_TRUE(AnalyteCells().Blocked(2, 1));
  EXPECT_EQ(AnalyteCells().Text(3, 1), "1");
}

TEST_F(MethodCompoundLines, HiddenInjectionsKeepTheirAnalyteCell) {
  CellTable& scheme = a.Page.Data.SchemeGrid;
  // Scheme cell (2,1) is hidden. Its analyte cell is preset to "1" to show that the file's second
  // value on that row does not overwrite it.
  scheme.SetSize(3, 2);
  scheme.SetHidden(2, 1, true);
  a.Page.Compound.AnalyteSchemeGrid.SetSize(3, 2);
  a.Page.Compound.AnalyteSchemeGrid.SetText(2, 1, "1");
  Read("Analytes: 2\n1 1.0 A\t1\n2 1.0 B\t1\n2\t2\n", 200, 1, 2);
  EXPECT_EQ(AnalyteCells().Text(1, 1), "2");
  EXPECT_EQ(AnalyteCells().Text(2, 1), "1");
}

// "Analytes: 1000000" with three rows: three rows, nothing allocated for the rest; the
// injection table and the settings after it still read.
TEST_F(MethodCompoundLines, CountBeyondTheRowsThatFollowIsCapped) {
  // Only the three rows that follow are taken. The grid holds them plus its title row, and the
  // selector holds them plus "All analytes". The inflated count is the one problem reported.
  a.Page.Compound.AnalyteSchemeGrid.SetSize(4, 2);
  const auto problems =
      Read("Analytes: 1000000\n1 10.0 A\t1\n2 20.0 B\t1\n3 30.0 C\t1\n3\t2\t1\n\nDivide: MW\n", 200,
           1, 3);
  EXPECT_EQ(a.Page.Compound.AnalyteCount(), 3);
  EXPECT_EQ(Compounds().RowCount(), 4);
  EXPECT_EQ(a.AnalyteListBox.Items.size(), 4u);
  EXPECT_EQ(AnalyteCells().Text(1, 1), "3");
  EXPECT_EQ(AnalyteCells().Text(3, 1), "1");
  EXPECT_TRUE(a.Switch.DivideMW);
  EXPECT_EQ(problems.size(), 1u);
}

TEST_F(MethodCompoundLines, InjectionTableEndingEarlyGivesItsLineBack) {
  a.Page.Compound.AnalyteSchemeGrid.SetSize(3, 4);
  const auto problems =
      Read("Analytes: 1\n1 10.0 A\t1\n1\t1\nMultiply: 7\n\nSelFc: 1\n", 200, 3, 2);
  EXPECT_EQ(AnalyteCells().Text(2, 1), "1");
  EXPECT_EQ(AnalyteCells().Text(1, 2), "") << "rows 2 and 3 never came";
  EXPECT_EQ(a.Page.Compound.ScaleBox.Text, "7");
  EXPECT_TRUE(a.Switch.Multiply);
  EXPECT_EQ(a.FcListBox.ItemIndex, 1);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("line 4"), std::string::npos) << problems[0];
}

TEST_F(MethodCompoundLines, UnreadableCountsLeaveTheTableAtItsStart) {
  // A zero count, a word for a count, a setting where a row should be, and a row without weight
  // and name: each leaves the single default analyte and reports a problem.
  for (const char* text : {"Analytes: 0\n1 10.0 A\t1\n", "Analytes: many\n1 10.0 A\t1\n",
                           "Analytes: 2\nMultiply: 3\n", "Analytes: 2\n1\t1\n"}) {
    Analysis fresh{host};
    const auto problems = Read(fresh, text, 200, 1, 2);
    EXPECT_EQ(fresh.Page.Compound.AnalyteCount(), 1) << text;
    EXPECT_EQ(fresh.Page.Compound.AnalyteName(1), "Analyte 1") << text;
    EXPECT_FALSE(problems.empty()) << text;
  }
}

TEST_F(MethodCompoundLines, SelectedAnalyteBeyondTheListFallsBackToAll) {
  // Nine exceeds the two analytes plus "All analytes", so the selector falls back to index 0.
  Read("SelAnalyte: 9\nAnalytes: 2\n1 1.0 A\t1\n2 1.0 B\t1\n");
  EXPECT_EQ(a.AnalyteListBox.ItemIndex, 0);
}

// Every colour mode the two buttons can reach survives the analyte lines.
TEST_F(MethodCompoundLines, ColourModesRoundTrip) {
  struct Case {
    int analyteClicks;
    bool byFlowCell;
  };
  // Zero, one and two clicks of the analyte colour button, and one click of the ligand colour
  // button, reach the colour modes being checked.
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{0, true}}) {
    RecordingHost quiet;
    Analysis from{quiet};
    from.UpdatingControls = true;
    // Seventeen analytes give the seventeen colours compared below.
    from.Page.Compound.NumCompoundBox.Text = "17";
    NumCompoundBoxChange(from);
    if (c.byFlowCell) LigandColorButtonClick(from);
    for (int i = 0; i < c.analyteClicks; ++i) AnalyteColorButtonClick(from);
    const std::string text = Written(from);

    Analysis to{quiet};
    EXPECT_TRUE(Read(to, text).empty());
    const CompoundPage& want = from.Page.Compound;
    const CompoundPage& got = to.Page.Compound;
    EXPECT_EQ(got.AnalyteColourMode, want.AnalyteColourMode) << text;
    EXPECT_EQ(got.LigandColourMode, want.LigandColourMode) << text;
    EXPECT_EQ(got.LigandColorButtonEnabled, want.LigandColorButtonEnabled);
    const ColourSettings wantColours = from.Colours();
    const ColourSettings gotColours = to.Colours();
    ASSERT_EQ(gotColours.AnalyteColour.size(), 17u);
    for (size_t i = 0; i < 17; ++i)
      EXPECT_EQ(ColourNumber(gotColours.AnalyteColour[i]),
                ColourNumber(wantColours.AnalyteColour[i]));
    if (c.analyteClicks == 2) {
      EXPECT_EQ(got.CompoundGrid.Text(kCompoundColour, 5), "32");
    }
    // Writing the read-back analysis reproduces the text, so the read loses nothing that the
    // writer emits.
    EXPECT_EQ(Written(to), text);
  }
}

// An analysis set up on the Blank and Compound pages writes lines that read back into the
// same settings and write again byte for byte.
TEST_F(MethodCompoundLines, WriteReadWriteGivesTheSameLines) {
  a.UpdatingControls = true;
  LayOutRun(a);
  CompoundPage& page = a.Page.Compound;
  page.NumCompoundBox.Text = "3";
  NumCompoundBoxChange(a);
  page.CompoundGrid.UserWrite(kCompoundName, 2, "Drug B");
  page.CompoundGrid.UserWrite(kCompoundName, 3, "Compound X 12");
  page.CompoundGrid.UserWrite(kCompoundWeight, 2, "250.5");
  page.CompoundGrid.UserWrite(kCompoundWeight, 3, "1000");
  // Injections 2, 3 and 5 get analytes 2, 3 and 1. The others keep what the layout gave them.
  for (const auto& [n, analyte] : {std::pair{2, "2"}, {3, "3"}, {5, "1"}}) {
    const CellPos cell = InjectionCell(n, 4);
    page.AnalyteSchemeGrid.SetText(cell.col, cell.row, analyte);
  }
  AnalyteColorButtonClick(a);
  page.LigandGrid.SetText(kLigandName, 2, "Anti-GST chip");
  a.Page.Blank.BlankNoneButton.Checked = false;
  a.Page.Blank.BlankClosestButton.Checked = true;
  a.Switch.Blank = true;
  a.Store.Info().BlankRemoved[1] = 1;
  a.Tools.DespikeChecked = true;
  a.AllPointsState = true;
  a.AnalyteListBox.ItemIndex = 2;
  a.FcListBox.ItemIndex = 1;
  page.ScaleBox.Text = "1000";
  page.ScaleCheck.Checked = page.DivideMWCheck.Checked = true;
  a.Switch.Multiply = a.Switch.DivideMW = true;
  a.UpdatingControls = false;

  const std::string text = Written(a);
  // The untouched first row is written with weight 0.0 and colour word 17, which is colour 1 with
  // the bit 16 of one colour-button click.
  EXPECT_NE(text.find("Analytes: 3\n1 0.0 Analyte 1\t17\n2 250.5 Drug B\t18\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Exclude: 1\n"), std::string::npos);
  // Solvent standard, missing injections and no concentration are blocked.
  EXPECT_NE(text.find("\t19\n1\t1\n2\t-\n3\t-\n-\t-\n\n"), std::string::npos) << text;

  Analysis b{host};
  // The second analysis gets the same curves and layout, so the Exclude line and the four-by-two
  // injection table read into matching tables.
  LayOutRun(b);
  const auto problems = Read(b, text, 200, 4, 2);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(Written(b), text);
  EXPECT_EQ(b.Page.Compound.AnalyteName(3), "Compound X 12");
  EXPECT_EQ(b.Page.Compound.CompoundGrid.Text(kCompoundWeight, 3), "1000");
  EXPECT_EQ(b.Store.Info().BlankRemoved, a.Store.Info().BlankRemoved);
  EXPECT_EQ(b.AnalyteListBox.Items, a.AnalyteListBox.Items);
  EXPECT_EQ(b.AnalyteListBox.ItemIndex, 2);
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(AnalyteOfInjection(b, n), AnalyteOfInjection(a, n)) << "injection " << n;
}

// Without data nothing lays the tables out again when the Rows counter changes: the analyte
// cells still follow the Rows and Cols lines, which is what the reader reads.
TEST_F(MethodCompoundLines, InjectionTableFollowsTheRowsLineWithoutData) {
  // The Grid lines lay the scheme out as two by two, and the analyte table follows them.
  EXPECT_TRUE(Read("Rows: 2\nCols: 2\nGrid:\n 0\t 1u\n 2u\t 3u\n\n"
                   "Analytes: 2\n1 1.0 A\t1\n2 1.0 B\t1\n1\t2\n2\t1\n\n")
                  .empty());
  // Raising Rows to 3 without data lays nothing out again, so the written analyte block gains a
  // third, blocked row "-\t-".
  a.Page.Data.RowUpDown.Position = 3;
  std::string text;
  WriteRunLines(text, a);
  text += Written(a);
  EXPECT_NE(text.find("1\t2\n2\t1\n-\t-\n\n"), std::string::npos) << text;

  Analysis b{host};
  EXPECT_TRUE(Read(b, text).empty()) << text;
  std::string again;
  WriteRunLines(again, b);
  again += Written(b);
  EXPECT_EQ(again, text);
  EXPECT_EQ(b.Page.Compound.AnalyteSchemeGrid.Text(2, 1), "2");
  EXPECT_EQ(b.Page.Compound.AnalyteSchemeGrid.Text(1, 2), "2");
}

TEST_F(MethodCompoundLines, TextsThatWouldBreakTheLineAreWrittenOnOne) {
  // Tab, newline, carriage return and the 0x1a byte in a name are each written as a space.
  // "and\x1a more" therefore becomes "and  more", and the row stays on one line.
  a.Page.Compound.CompoundGrid.SetText(kCompoundName, 1, "two\tparts\nand\x1a more");
  a.Page.Compound.LigandGrid.SetText(kLigandName, 1, "chip\r\n");
  const std::string text = Written(a);
  EXPECT_NE(text.find("1 0.0 two parts and  more\t1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Ligand: 1 chip  \n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1a'), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
