// The method detail lines of the printed report and the file name at its foot.
#include "core/report/method_details.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/analysis.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

// Whole-line match, for the checks that look at one line and not at the full list.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Only the last extension goes, so "plate.3.txt" keeps ".3"; a drive colon ends the folder, and
// the first letter is made upper case.
TEST(ReportFileName, DropsFolderAndExtensionAndCapitalises) {
  EXPECT_EQ(ReportFileName("/data/runs/plate.3.txt"), "Plate.3");
  EXPECT_EQ(ReportFileName("C:\\runs\\assay.dlv"), "Assay");
  EXPECT_EQ(ReportFileName("D:run"), "Run");
  EXPECT_EQ(ReportFileName(""), "");
}

TEST(MethodDetailLines, EachLineFollowsItsSwitchInOrder) {
  RecordingHost host;
  Analysis a(host);
  // Reset comes before any field is set, so every switch starts off and the first check sees only
  // the closing empty line.
  a.Reset();
  // Nothing switched on: the ligand names are the instrument's, only the empty last line.
  EXPECT_EQ(MethodDetailLines(a), std::vector<std::string>{""});

  // Of these four lines, the blank one and the bare "Temp:" give no output, leaving "Chip 7" and
  // "Temp: 25.00".
  a.Page.Print.ExperimentText.Text = "Chip 7\n\nTemp:\nTemp: 25.00";
  a.Page.Data.StockConcBox.Text = "400n";
  a.Switch.Zero = true;
  a.Page.Zero.StartZeroBox.Text = "-25";
  a.Page.Zero.StopZeroBox.Text = "-5";
  a.Switch.Reference = true;
  a.Page.Ref.RefNoneButton.Checked = false;
  a.Page.Ref.Ref2Button.Checked = true;
  a.Switch.Solvent = true;
  a.Page.Dmso.StartDMSOBox.Text = "30";
  a.Page.Dmso.StopDMSOBox.Text = "80";
  a.Page.Dmso.InjEndBox.Text = "90";
  // Item 2 of the DMSO group prints as "with poly fit"; items 1 and 3 are tried further down.
  a.Page.Dmso.DMSOGroup.ItemIndex = 2;
  a.Switch.Blank = true;
  a.Page.Blank.BlankClosestButton.Checked = true;
  a.Switch.DivideMW = true;
  a.Page.Compound.LigandGrid.SetText(kLigandName, 3, "Protein X");
  a.Switch.Bound = true;
  a.Page.Bound.StartBoundBox.Text = "70";
  a.Page.Bound.StopBoundBox.Text = "80";
  // Only affinity sets with CalcBound appear, by number, in the drug and protein lines; set 4's
  // DrugText shows there as given.
  a.Page.Affinity.Settings(2).CalcBound = true;
  a.Page.Affinity.Settings(4).CalcBound = true;
  a.Page.Affinity.Settings(4).DrugText = "5uM";
  // Kinetic model 2 on set 1 adds its common time window, printed with two decimals.
  a.Page.Kinetics.Settings(1).KineticModel = 2;
  a.Page.Kinetics.Settings(1).CommonStart = 10;
  a.Page.Kinetics.Settings(1).CommonEnd = 70.5;

  const std::vector<std::string> expected = {"Chip 7",
                                             "Temp: 25.00",
                                             "Stock conc: 400n",
                                             "Zero from -25 to -5",
                                             "Reference cell: 2",
                                             "DMSO from 30 to 80 end 90 with poly fit",
                                             "Blank: Closest",
                                             "Divide: MW",
                                             "Fc3: Protein X",
                                             "Bound from 70 to 80",
                                             "Drug conc: (2) 10uM (4) 5uM",
                                             "Protein conc: (2) 680uM (4) 680uM",
                                             "Kinetics time: (1) 10.00 to 70.50",
                                             ""};
  // The decimal separator follows the program's number texts.
  std::vector<std::string> lines = MethodDetailLines(a);
  // Commas become dots so the comparison holds whatever decimal separator the number texts use.
  for (std::string& line : lines) std::replace(line.begin(), line.end(), ',', '.');
  EXPECT_EQ(lines, expected);

  // Linear fit and a standards file, without an injection end; spots by their names.
  a.Page.Dmso.InjEndBox.Text.clear();
  a.Page.Dmso.DMSOGroup.ItemIndex = 1;
  EXPECT_TRUE(HasLine(MethodDetailLines(a), "DMSO from 30 to 80 with linear fit"));
  a.Page.Dmso.DMSOGroup.ItemIndex = 3;
  a.Page.Dmso.DMSOFileBox.Text = "std.dlv";
  EXPECT_TRUE(HasLine(MethodDetailLines(a), "DMSO from 30 to 80 with source std.dlv"));
  // Unchecking "closest" makes the blank line say Average.
  a.Page.Blank.BlankClosestButton.Checked = false;
  EXPECT_TRUE(HasLine(MethodDetailLines(a), "Blank: Average"));
  // In instrument mode 1 the ligand lines are labelled "Spot n" and not "Fc"; spot 1, named just
  // like its label, gives no line.
  a.InstrumentMode = 1;
  a.Page.Compound.LigandGrid.SetText(kLigandName, 1, "Spot 1");
  a.Page.Compound.LigandGrid.SetText(kLigandName, 2, "Antibody");
  a.Page.Compound.LigandGrid.SetText(kLigandName, 3, "Spot R");
  lines = MethodDetailLines(a);
  EXPECT_TRUE(HasLine(lines, "Spot 2: Antibody"));
  EXPECT_FALSE(HasLine(lines, "Spot 1: Spot 1"));
  EXPECT_FALSE(HasLine(lines, "Fc3: Spot R"));
}

}  // namespace
}  // namespace delvorin::testing
