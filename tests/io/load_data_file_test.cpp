// The loader around the readers: the first-line dispatch, what a load leaves behind on the
// pages, merging a second file, and the failures that must leave everything as it was.
#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/curve_sources.h"
#include "core/flags.h"
#include "core/load_services.h"
#include "core/scheme.h"
#include "core/stages/zero_crop.h"
#include "fit/number_text.h"
#include "io/load_data_file.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// Titled pairs of the given cycles on flow cells 1 and 2, three points from t0.
std::string TitledRun(const std::vector<int>& cycles, double t0 = 0.0) {
  // Writes one title per flow cell per cycle, "081208a Fc=<fc> - <cycle>", as _X and _Y columns,
  // then three CRLF rows. In row j the time is t0 + 10j and pair c holds c + j, with times written
  // by std::to_string (0 as 0.000000).
  std::string text;
  for (int cycle : cycles)
    for (int fc = 1; fc <= 2; ++fc) {
      const std::string title = "081208a Fc=" + std::to_string(fc) + " - " + std::to_string(cycle);
      text += (text.empty() ? "" : "\t") + title + "_X\t" + title + "_Y";
    }
  text += "\r\n";
  for (int j = 0; j < 3; ++j) {
    std::string line;
    for (size_t c = 0; c < cycles.size() * 2; ++c)
      line += (c ? "\t" : "") + std::to_string(t0 + 10 * j) + "\t" + std::to_string(c + j);
    text += line + "\r\n";
  }
  return text;
}

class LoaderTest : public ::testing::Test {
 protected:
  // The analysis holds the host, so host is declared before a. SetUp resets the analysis before
  // each test.
  void SetUp() override { a.Reset(); }
  std::string Write(const std::string& name, const std::string& content) {
    return folder_.Write(name, content);
  }
  // Empty unless exactly one message was recorded, so an extra message fails the comparison.
  std::string Only() const { return host.messages.size() == 1 ? host.messages[0].text : ""; }

  ScratchFolder folder_{"delvorin_loader"};
  RecordingHost host;
  Analysis a{host};
};

TEST_F(LoaderTest, UnopenableAndEmptyFirstLinesAreRefusedBeforeAnyReader) {
  // The third argument asks for messages. A missing file is refused with a warning before any
  // reader runs.
  EXPECT_FALSE(LoadDataFile(a, folder_.Path("none.txt"), true));
  EXPECT_EQ(Only(), "Unable to open file");
  EXPECT_EQ(host.messages[0].caption, "File Read Error");
  EXPECT_EQ(host.messages[0].icon, Icon::Warning);
  host.messages.clear();
  // A blank first line is refused before the path is noted as recent.
  EXPECT_FALSE(LoadDataFile(a, Write("lf.txt", "\n1\t2\n"), true));
  EXPECT_EQ(Only(), "Unable to read file");
  EXPECT_TRUE(host.recentPaths.empty());  // never noted as a recent file
  host.messages.clear();
  // An empty file with messages off fails silently, loads nothing and shows no progress.
  EXPECT_FALSE(LoadDataFile(a, Write("empty.txt", ""), false));
  EXPECT_TRUE(host.messages.empty());  // no messages when asked for none
  EXPECT_FALSE(a.DataLoaded);
  EXPECT_FALSE(host.progressShown);
}

TEST_F(LoaderTest, AFileThatIsNotACompoundDocumentIsRefused) {
  const std::string compound =
      Write("r.blr", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10));
  // This file gets past the first-line check to the compound reader, so unlike the refusals above
  // it is noted as a recent path before it is refused.
  EXPECT_FALSE(LoadDataFile(a, compound, true));
  EXPECT_EQ(Only(), "The file is not a compound document");
  EXPECT_EQ(host.recentPaths.size(), 1u);
}

// The analysis a failed load must leave alone: curves, pipeline results, scheme, switches,
// page settings, tools and the data file.
struct AnalysisSnapshot {
  std::vector<int32_t> points;
  std::vector<int> injections;
  std::vector<double> firstY;
  int zeroCurves = 0;
  std::string conc, stock, startZero, caption;
  bool zeroOn = false, despike = false, loaded = false;
  int mode = 0;

  // Copies the parts of the analysis a load could change. firstY reads each raw curve's first Y,
  // so every stored curve must hold a point.
  explicit AnalysisSnapshot(const Analysis& a)
      : points(a.Store.Raw().PointCount),
        injections(a.Store.Info().Injection),
        zeroCurves(a.Store.Slot(StageZero).CurveCount),
        conc(a.Page.Data.SchemeGrid.Text(1, 2)),
        stock(a.Page.Data.StockConcBox.Text),
        startZero(a.Page.Zero.StartZeroBox.Text),
        caption(a.WindowCaption()),
        zeroOn(a.Switch.Zero),
        despike(a.Tools.DespikeEnabled),
        loaded(a.DataLoaded),
        mode(a.InstrumentMode) {
    for (int c = 0; c < a.Store.Raw().CurveCount; ++c) firstY.push_back(a.Store.Raw().Y(c)[0]);
  }
  bool operator==(const AnalysisSnapshot&) const = default;
};

TEST_F(LoaderTest, AFailedLoadLeavesTheAnalysisAsItWasWhateverTheOptions) {
  // Loads a file, then adds user edits and the zero stage so there is state to lose; six curves
  // reach the zero stage.
  ASSERT_TRUE(LoadChosenFile(a, Write("run.txt", TitledRun({1, 2, 3}))));
  a.Page.Data.SchemeGrid.UserWrite(1, 2, "8n");
  a.Page.Data.StockConcBox.Text = "1u";
  a.Page.Zero.StartZeroBox.Text = "1";
  a.Page.Zero.ZeroCheck.Checked = true;
  ZeroCheckClick(a);
  a.InstrumentMode = 2;
  const AnalysisSnapshot before(a);
  ASSERT_EQ(before.zeroCurves, 6);
  // Refused before any curve is stored, and after the reader had stored some (a pair far
  // too long for a number on the third line).
  const std::vector<std::string> bad = {
      Write("odd.txt", "Time\tResponse\tExtra\n1\t2\t3\n4\t5\t6\n"),
      Write("long.txt", "Time\tResponse\n1\t2\n" + std::string(100, '1') + "\t3\n"),
      Write("empty_001.xml", "<?xml version=\"1.0\"?><ExperimentResults/>")};
  // Each bad file is tried under all four combinations of ClearMethod and Merge. Each attempt must
  // give one message, leave the snapshot equal and reset Merge.
  for (const bool clear : {false, true})
    for (const bool merge : {false, true})
      for (const std::string& path : bad) {
        a.Load.ClearMethod = clear;
        a.Load.Merge = merge;
        host.messages.clear();
        EXPECT_FALSE(LoadChosenFile(a, path)) << path;
        EXPECT_EQ(host.messages.size(), 1u) << path;
        EXPECT_TRUE(AnalysisSnapshot(a) == before) << path << " clear " << clear;
        EXPECT_FALSE(a.Load.Merge);
        EXPECT_EQ(a.Load.ClearMethod, clear);  // the option keeps its state
      }
}

TEST_F(LoaderTest, ATitleLineOverNoReadablePointIsAnUnreadableFormat) {
  ASSERT_TRUE(LoadChosenFile(a, Write("run.txt", TitledRun({1, 2}))));
  const AnalysisSnapshot before(a);
  // Three texts with a title line and no point: words, blank lines, and a titled pair of empty
  // cells.
  for (const char* text : {"Time\tResponse\nabc\tdef\n\n", "Time\tResponse\n\n\n",
                           "Run Fc=1 - 1_X\tRun Fc=1 - 1_Y\n\t\n\t\n"}) {
    host.messages.clear();
    EXPECT_FALSE(LoadChosenFile(a, Write("empty.txt", text))) << text;
    // The message names the file and the kinds of file that are read.
    const std::string said = Only();
    // rfind with position 0 checks that the message starts with this line.
    EXPECT_EQ(said.rfind("Unreadable format\n", 0), 0u) << said;
    EXPECT_NE(said.find("\"empty.txt\""), std::string::npos) << said;
    for (const char* kind : {"*.txt", "*.csv", "*.blr", "*.frd", "*.dlv"})
      EXPECT_NE(said.find(kind), std::string::npos) << kind;
    EXPECT_EQ(host.messages[0].caption, "File Read Error");
    EXPECT_TRUE(AnalysisSnapshot(a) == before) << text;
  }
  // Without messages the refusal is silent.
  host.messages.clear();
  EXPECT_FALSE(LoadDataFile(a, Write("quiet.txt", "Time\tResponse\n\n\n"), false));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(LoaderTest, ATitledRunIsLoadedAndLaidOut) {
  a.Page.Zero.StopZeroBox.Text = "not a number";
  // The caption drops only the last extension and keeps ".2". The times run -10, 0 and 10.
  const std::string path = Write("My Run.2.txt", TitledRun({7, 9, 12}, -10.0));
  ASSERT_TRUE(LoadChosenFile(a, path));
  EXPECT_TRUE(a.DataLoaded);
  EXPECT_EQ(a.DataFilePath, path);
  EXPECT_EQ(a.WindowCaption(), "Delvorin - My Run.2");
  EXPECT_EQ(a.LoadedReader, "ReadTitledPairs");
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(a.Store.Info().FlowCell, (std::vector<int>{1, 2, 1, 2, 1, 2}));
  // Time range -10..10 s: quarter marks -5, 0 and 5.
  EXPECT_EQ(a.Page.Zero.StartZeroBox.Text, FormatByMagnitude(-5.0));
  EXPECT_EQ(a.Page.Zero.StopZeroBox.Text, "not a number");  // text is kept
  // The crop stop and the end of kinetics both take the middle mark, 0; the injection end takes
  // the upper one.
  EXPECT_EQ(a.Page.Crop.StopCropBox.Text, FormatByMagnitude(0.0));
  EXPECT_EQ(a.Page.Dmso.InjEndBox.Text, FormatByMagnitude(5.0));
  EXPECT_EQ(a.Page.Kinetics.EndKinBox.Text, FormatByMagnitude(0.0));
  EXPECT_EQ(a.TabCaption(PageId::Data), "DATA");
  EXPECT_TRUE(a.Page.Data.SchemeVisible);
  EXPECT_EQ(a.Page.Data.SchemeGrid.ColCount(), 2);
  EXPECT_EQ(a.Page.Data.SchemeGrid.RowCount(), 11);
  EXPECT_TRUE(a.Page.Data.SchemeGrid.Blocked(1, 4));
  EXPECT_TRUE(a.Tools.AllPointEnabled);
  EXPECT_TRUE(a.Tools.DespikeEnabled);
  EXPECT_TRUE(a.Tools.HideEnabled);
  // A filled cut stage shows that the pipeline ran after the load.
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 6);  // the pipeline ran
  EXPECT_FALSE(a.UpdatingControls);
  EXPECT_FALSE(host.progressShown);
  EXPECT_EQ(host.recentPaths, std::vector<std::string>{path});
}

TEST_F(LoaderTest, KeyedTablesWriteTheirConcentrationsIntoTheTable) {
  const std::string path = Write("k.txt",
                                 "Vers 3.41 Data\nConc1\t1.00e-7\t2.5e-7\nFlow\t30\n"
                                 "Time1\tData1\tTime2\tData2\n0\t1.5\t0\t2.5\n1\t1.7\t1\t2.7\n");
  a.Page.Data.SchemeGrid.SetSize(3, 3);
  a.Page.Data.SchemeGrid.SetBlocked(1, 2, true);  // from an earlier layout
  ASSERT_TRUE(LoadChosenFile(a, path));
  // The concentrations go into the scheme grid: 1.00e-7 as given, and 2.5e-7 as 2.50e-7. The block
  // left from the earlier layout is lifted, and the Flow row sets the flow rate.
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(1, 1), "1.00e-7");
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(1, 2), "2.50e-7");
  EXPECT_FALSE(a.Page.Data.SchemeGrid.Blocked(1, 2));
  EXPECT_DOUBLE_EQ(a.Store.Info().Concentration[1], 2.5e-7);
  EXPECT_EQ(a.FlowRate, 30.0);
}

TEST_F(LoaderTest, ALoadWithoutClearMethodKeepsTheScheme) {
  ASSERT_TRUE(LoadChosenFile(a, Write("a.txt", TitledRun({1, 2}))));
  a.Page.Data.SchemeGrid.UserWrite(1, 2, "50n");
  a.Page.Data.StockConcBox.Text = "1u";
  ASSERT_TRUE(LoadChosenFile(a, Write("b.txt", TitledRun({1, 2, 3}))));
  // The second file adds a third injection, yet the user's 50n in injection 2's cell stays and
  // sets curve 2's concentration to 50e-9.
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(1, 2), "50n");
  EXPECT_DOUBLE_EQ(a.Store.Info().Concentration[2], 50e-9);
  // With ClearMethod on, the next load empties the scheme cell and the stock box.
  a.Load.ClearMethod = true;
  ASSERT_TRUE(LoadChosenFile(a, Write("c.txt", TitledRun({1, 2}))));
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(1, 2), "");
  EXPECT_EQ(a.Page.Data.StockConcBox.Text, "");
}

TEST_F(LoaderTest, MergeAppendsInjectionsAndAnalytes) {
  ASSERT_TRUE(LoadChosenFile(a, Write("a.txt", TitledRun({1, 2, 3, 4, 5, 6}))));
  a.Page.Data.SchemeGrid.UserWrite(1, 6, "6n");
  SetSchemeEntry(a, 2, "Drug", "250", "4n");     // a second analyte row
  ASSERT_EQ(a.Page.Compound.AnalyteCount(), 1);  // "Analyte 1" was taken over by "Drug"
  SetSchemeEntry(a, 3, "Other", "300", "5n");
  ASSERT_EQ(a.Page.Compound.AnalyteCount(), 2);
  a.Load.Merge = true;
  ASSERT_TRUE(LoadChosenFile(a, Write("b.txt", TitledRun({11, 12, 13, 14}))));
  EXPECT_FALSE(a.Load.Merge);
  const CurveInfo& info = a.Store.Info();
  // The first file gives 12 curves for six injections and the merged one 8 more. Curve 12, its
  // first, is injection 7, and curve 19, its last, is injection 10.
  ASSERT_EQ(info.Injection.size(), 20u);
  EXPECT_EQ(info.Injection[12], 7);
  EXPECT_EQ(info.Injection[19], 10);
  EXPECT_EQ(a.Page.Compound.AnalyteCount(), 2);  // the new file names no analyte of its own
  // The new injection 9 (the new file's 3) takes injection 3's cell, the same analyte 2.
  EXPECT_EQ(AnalyteOfInjection(a, 3), 2);
  EXPECT_EQ(AnalyteOfInjection(a, 9), 2);
  // Injection 6's user-written cell still gives 6n after the merge.
  EXPECT_DOUBLE_EQ(ConcentrationOfInjection(a, 6), 6e-9);
  // The list shows "All analytes" and the two analytes.
  EXPECT_EQ(a.AnalyteListBox.Items.size(), 3u);
  EXPECT_EQ(a.Page.Data.SchemeGrid.ColCount(), 2);
}

TEST_F(LoaderTest, AFailedMergeLeavesTheLoadedDataAndSchemeAlone) {
  ASSERT_TRUE(LoadChosenFile(a, Write("a.txt", TitledRun({1, 2, 3}))));
  a.Page.Data.SchemeGrid.UserWrite(1, 2, "8n");
  const std::vector<int32_t> counts = a.Store.Raw().PointCount;
  a.Load.Merge = true;
  EXPECT_FALSE(LoadChosenFile(a, Write("bad.txt", "Time\tResponse\tExtra\n1\t2\t3\n4\t5\t6\n")));
  EXPECT_FALSE(a.Load.Merge);
  EXPECT_EQ(a.Store.Raw().PointCount, counts);
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(a.Page.Data.SchemeGrid.Text(1, 2), "8n");
  EXPECT_TRUE(a.Tools.DespikeEnabled);
}

TEST_F(LoaderTest, SchemeEntriesOfNamedSamples) {
  ASSERT_TRUE(LoadChosenFile(a, Write("a.txt", TitledRun({1, 2, 3, 4}))));
  // The names "0" and "d" are written as the cell text. A named sample fills the compound table,
  // and injection 14 lands at column 2, row 4, which widens the grids.
  SetSchemeEntry(a, 1, "0", "", "");
  SetSchemeEntry(a, 2, "d", "", "");
  SetSchemeEntry(a, 3, "Drug A", "300.5", "2.5u");
  SetSchemeEntry(a, 4, "Drug A", "", "5u");
  SetSchemeEntry(a, 14, "Drug B", "120", "1u");  // widens the tables
  const CellTable& conc = a.Page.Data.SchemeGrid;
  EXPECT_EQ(conc.Text(1, 1), "0");
  EXPECT_EQ(conc.Text(1, 2), "d");
  EXPECT_EQ(conc.Text(1, 3), "2.5u");
  EXPECT_EQ(conc.Text(2, 4), "1u");
  const CellTable& compounds = a.Page.Compound.CompoundGrid;
  EXPECT_EQ(compounds.Text(kCompoundName, 1), "Drug A");
  // Drug A keeps the weight 300.5 from injection 3, although injection 4 gives none.
  EXPECT_EQ(compounds.Text(kCompoundWeight, 1), "300.5");
  EXPECT_EQ(compounds.Text(kCompoundName, 2), "Drug B");
  // The analyte scheme marks injection 4 with analyte 1 and injection 14 with analyte 2.
  EXPECT_EQ(a.Page.Compound.AnalyteSchemeGrid.Text(1, 4), "1");
  EXPECT_EQ(a.Page.Compound.AnalyteSchemeGrid.Text(2, 4), "2");
  EXPECT_EQ(a.AnalyteListBox.Items, (std::vector<std::string>{"All analytes", "Drug A", "Drug B"}));
}

TEST_F(LoaderTest, SpotInstrumentsRelabelAndBack) {
  a.FcListBox.ItemIndex = 4;
  RelabelForInstrument(a, 1);
  EXPECT_EQ(a.FcListBox.Items,
            (std::vector<std::string>{"All Spot", "Spot 1", "Spot 2", "Spot R"}));
  // Index 4 lies past the last of the four spot items and comes back as 3.
  EXPECT_EQ(a.FcListBox.ItemIndex, 3);
  EXPECT_EQ(a.Page.Ref.RefGroupCaption.Text, "Reference spot");
  EXPECT_FALSE(a.Page.Ref.Ref4Button.Visible);
  EXPECT_EQ(a.Page.Compound.LigandGrid.Text(kLigandName, 3), "Spot R");
  EXPECT_EQ(a.Page.Compound.LigandGrid.Text(kLigandName, 4), "");
  EXPECT_EQ(a.Page.Kinetics.KinFcTab.Items.size(), 3u);
  a.Page.Compound.LigandGrid.SetText(kLigandName, 2, "CM5 antibody");
  RelabelForInstrument(a, 0);
  EXPECT_EQ(a.Page.Compound.LigandGrid.Text(kLigandName, 1), "Flow cell 1");
  // A ligand name the user wrote survives the switch back to flow cells, while the others return
  // to "Flow cell N".
  EXPECT_EQ(a.Page.Compound.LigandGrid.Text(kLigandName, 2), "CM5 antibody");
  EXPECT_EQ(a.Page.Compound.LigandGrid.Text(kLigandName, 4), "Flow cell 4");
  EXPECT_EQ(a.Page.Compound.LigandGrid.Text(0, 4), "4");
  EXPECT_EQ(a.Page.Ref.Ref4Caption.Text, "4");
}

// After a merge every curve still says where it came from: its title in its file and the
// file, in the Data page's tooltip and in the tooltip of its injection's cell.
TEST_F(LoaderTest, MergedCurvesKeepTheirTitlesAndFiles) {
  ASSERT_TRUE(LoadChosenFile(a, Write("first.txt", TitledRun({1, 2}))));
  a.Load.Merge = true;
  ASSERT_TRUE(LoadChosenFile(a, Write("second.txt", TitledRun({7}))));
  struct Case {
    int curve;
    const char* title;
    const char* file;
  };
  // The first file gives curves 0 to 3 from cycles 1 and 2; the merged file gives curves 4 and 5
  // from cycle 7.
  const Case cases[] = {{0, "081208a Fc=1 - 1", "first.txt"},
                        {3, "081208a Fc=2 - 2", "first.txt"},
                        {4, "081208a Fc=1 - 7", "second.txt"},
                        {5, "081208a Fc=2 - 7", "second.txt"}};
  const CurveInfo& info = a.Store.Info();
  for (const Case& c : cases) {
    const std::string tip = CurveSourceTip(a, c.curve);
    EXPECT_NE(tip.find(std::string("Title in file: ") + c.title), std::string::npos) << tip;
    EXPECT_NE(tip.find(std::string("File: ") + c.file), std::string::npos) << tip;
    const CellPos cell =
        InjectionCell(info.Injection[static_cast<size_t>(c.curve)], a.Page.Data.Rows());
    // The tip names the cell of the curve's injection as CellName writes it.
    EXPECT_NE(tip.find("injection " + CellName(cell)), std::string::npos) << tip;
    const std::string cellTip = a.Page.Data.SchemeGrid.CellTipText(cell.col, cell.row);
    EXPECT_NE(cellTip.find(std::string(c.title) + " (" + c.file + ")"), std::string::npos)
        << cellTip;
  }
  // The merged injection's cell names both of its flow cells' curves; a header cell nothing.
  const CellPos merged = InjectionCell(info.Injection[4], a.Page.Data.Rows());
  EXPECT_EQ(a.Page.Data.SchemeGrid.CellTipText(merged.col, merged.row),
            "Fc 1: 081208a Fc=1 - 7 (second.txt)\nFc 2: 081208a Fc=2 - 7 (second.txt)");
  EXPECT_EQ(a.Page.Data.SchemeGrid.CellTipText(0, 1), "");
}

}  // namespace
}  // namespace delvorin::testing
