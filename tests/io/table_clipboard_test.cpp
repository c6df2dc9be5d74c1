// "Copy table", "Copy no sd" and "Paste table" of the analyte, ligand and affinity tables.
#include "io/table_clipboard.h"

#include <gtest/gtest.h>

#include "core/analysis.h"
#include "core/cell_table.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

// A table as the affinity page fills it: marked titles, values with uncertainties.
CellTable ResultsTable() {
  CellTable t(4, 3);
  const char* cells[3][4] = {{"Name", "2", "@K^D (M)", "#Rmax(fit)"},
                             {"Analyte (2)", "*", "5.3(2)nM", "12.35(2)"},
                             {"(x)", "", "1.23(4)e-7", "2.5e-7(3)"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) t.SetText(c, r, cells[r][c]);
  return t;
}

TEST(TableClipboard, CopyTableWritesEveryCellWithoutItsDisplayMarkers) {
  CellTable t = ResultsTable();
  t.SetText(1, 1, "^a^b@@##");  // only the first of each marker goes
  EXPECT_EQ(CopyTableText(t),
            "Name\t2\tKD (M)\tRmax(fit)\n"
            "Analyte (2)\ta^b@#\t5.3(2)nM\t12.35(2)\n"
            "(x)\t\t1.23(4)e-7\t2.5e-7(3)\n");
}

TEST(TableClipboard, CopyNoSdDropsUncertaintiesOfValuesOnly) {
  // Titles and the first column stay whole; a letter before ")" keeps the cell whole.
  EXPECT_EQ(CopyNoSdText(ResultsTable()),
            "Name\t2\tKD (M)\tRmax(fit)\n"
            "Analyte (2)\t*\t5.3nM\t12.35\n"
            "(x)\t\t1.23e-7\t2.5e-7(3)\n");
}

TEST(TableClipboard, PasteSkipsTitlesAndTheColourColumnAndDropsCarriageReturns) {
  RecordingHost host;
  Analysis a(host);
  a.Reset();
  CellTable& ligands = a.Page.Compound.LigandGrid;
  const std::string colour = ligands.Text(kLigandColour, 1);
  // Two columns with their title row, as "Copy table" gives them: column 0 is the title
  // column, so only the names land (in column 1).
  const int written = PasteLigandTable(a, "Fc\tLigand\r\n1\tCA2\r\n2\tHSA\r\n3\tBSA");
  EXPECT_EQ(written, 3);
  EXPECT_EQ(ligands.Text(kLigandName, 1), "CA2");
  EXPECT_EQ(ligands.Text(kLigandName, 2), "HSA");
  EXPECT_EQ(ligands.Text(kLigandName, 3), "BSA");  // the last cell needs no line end
  EXPECT_EQ(ligands.Text(0, 1), "1");
  EXPECT_EQ(ligands.Text(kLigandColour, 1), colour);
  EXPECT_TRUE(a.SchemeEdited);

  // A wider text reaches neither the colour column nor rows beyond the table.
  CellTable t(4, 3);
  EXPECT_EQ(PasteTableText(t, "h\th\th\th\nx\ty\tz\tcolour\n\tv\tw\n\tbeyond\n"), 4);
  EXPECT_EQ(t.Text(0, 0), "");
  EXPECT_EQ(t.Text(1, 1), "y");
  EXPECT_EQ(t.Text(2, 1), "z");
  EXPECT_EQ(t.Text(3, 1), "");
  EXPECT_EQ(t.Text(1, 2), "v");
  EXPECT_EQ(PasteTableText(t, ""), 0);
}

TEST(TableClipboard, PasteIntoTheAnalyteTableRefillsTheSelectorAndKeepsItsChoice) {
  RecordingHost host;
  Analysis a(host);
  a.Reset();
  CellTable& compounds = a.Page.Compound.CompoundGrid;
  compounds.SetSize(compounds.ColCount(), 3);
  a.AnalyteListBox.Items = {"All analytes", "Analyte 1", "Analyte 2"};
  a.AnalyteListBox.ItemIndex = 2;
  a.SchemeEdited = false;
  const std::string colour = compounds.Text(kCompoundColour, 1);
  EXPECT_EQ(PasteCompoundTable(a, "Name\tMW\n1\tFurosemide\t330.7\t5\n2\tWarfarin\t308.3\n"), 4);
  EXPECT_EQ(compounds.Text(kCompoundWeight, 1), "330.7");
  EXPECT_EQ(compounds.Text(kCompoundColour, 1), colour);  // the colour column is never written
  EXPECT_EQ(a.AnalyteListBox.Items,
            (std::vector<std::string>{"All analytes", "Furosemide", "Warfarin"}));
  EXPECT_EQ(a.AnalyteListBox.ItemIndex, 2);
  EXPECT_TRUE(a.SchemeEdited);
}

}  // namespace
}  // namespace delvorin::testing
