/*
 * Builds the printed report's text lines from the analysis's page controls: the file name shown on
 * each page, and the method details. MethodDetailLines drives the details. It filters the
 * experiment lines, adds the dilution entries, then calls helpers in print order that append to
 * one shared output vector. Each helper reads the controls and switches of one group of settings
 * and adds a line only for the settings that are in use, so the order of the calls fixes the order
 * of the printed lines.
 */
#include "core/report/method_details.h"

#include <cctype>

#include "core/analysis.h"
#include "core/report/print_dialog_rules.h"
#include "core/stages/reference.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// An experiment line is worth printing when it has text, and, for a "Key: value" line,
// when at least two characters follow the first ":" (a bare "Temp:" says nothing).
bool ExperimentLineShown(const std::string& line) {
  const size_t colon = line.find(':');
  // A line without a colon counts when it has any text. For "Temp: 25" the colon is at 4 and the
  // size is 8, so 8 - 4 - 1 = 3 characters follow and the line is kept; "Temp: " leaves 1 and is
  // dropped.
  if (colon == std::string::npos) return !line.empty();
  return line.size() - colon - 1 >= 2;
}

void AddWindowLines(const Analysis& a, std::vector<std::string>& out) {
  const Pages& p = a.Page;
  if (a.Switch.Zero)
    out.push_back("Zero from " + p.Zero.StartZeroBox.Text + " to " + p.Zero.StopZeroBox.Text);
  if (a.Switch.Crop)
    out.push_back("Crop from " + p.Crop.StartCropBox.Text + " to " + p.Crop.StopCropBox.Text);
  if (a.Switch.Align)
    out.push_back("Align from " + p.Align.StartAlignBox.Text + " to " + p.Align.StopAlignBox.Text);
  if (a.Switch.Reference)
    out.push_back("Reference cell: " + std::to_string(CheckedReferenceFlowCell(a)));
  if (a.Switch.Solvent) {
    const DmsoPage& d = p.Dmso;
    std::string line = "DMSO from " + d.StartDMSOBox.Text + " to " + d.StopDMSOBox.Text;
    if (!d.InjEndBox.Text.empty()) line += " end " + d.InjEndBox.Text;
    // Index 1 is the linear fit and index 2 the poly fit. Any other index, 0 included, prints the
    // source file box instead.
    if (d.DMSOGroup.ItemIndex == 1)
      line += " with linear fit";
    else if (d.DMSOGroup.ItemIndex == 2)
      line += " with poly fit";
    else
      line += " with source " + d.DMSOFileBox.Text;
    out.push_back(line);
  }
  if (a.Switch.Blank)
    out.push_back(p.Blank.BlankClosestButton.Checked ? "Blank: Closest" : "Blank: Average");
  if (a.Switch.Multiply) out.push_back("Multiply: " + p.Compound.ScaleBox.Text);
  if (a.Switch.DivideMW) out.push_back("Divide: MW");
}

// The ligand names that differ from the names the instrument gives its flow cells or spots.
void AddLigandLines(const Analysis& a, std::vector<std::string>& out) {
  const CellTable& ligands = a.Page.Compound.LigandGrid;
  auto name = [&](int row) {
    return ligands.Contains(kLigandName, row) ? ligands.Text(kLigandName, row) : std::string();
  };
  // In mode 1 only grid rows 1 to 3 are checked, against the spot names. The per-flow-cell loop
  // below is not reached.
  if (a.InstrumentMode == 1) {
    const char* spots[] = {"Spot 1", "Spot 2", "Spot R"};
    for (int row = 1; row <= 3; ++row)
      if (name(row) != spots[row - 1])
        out.push_back(std::string(spots[row - 1]) + ": " + name(row));
    return;
  }
  for (int n = 1; n <= kFlowCellCount; ++n)
    if (name(n) != "Flow cell " + std::to_string(n))
      out.push_back("Fc" + std::to_string(n) + ": " + name(n));
}

void AddFitLines(const Analysis& a, std::vector<std::string>& out) {
  const AffinityPage& affinity = a.Page.Affinity;
  bool anyBound = false;
  for (int fc = 1; fc <= kFlowCellCount; ++fc) anyBound |= affinity.Settings(fc).CalcBound;
  // Both lines are added only when some flow cell calculates bound. Each such cell is tagged by
  // number, e.g. cell 2 with drug text "5" gives "Drug conc: (2) 5".
  if (anyBound) {
    std::string drug = "Drug conc:";
    std::string protein = "Protein conc:";
    for (int fc = 1; fc <= kFlowCellCount; ++fc) {
      const AffinityCellSettings& s = affinity.Settings(fc);
      if (!s.CalcBound) continue;
      const std::string tag = " (" + std::to_string(fc) + ") ";
      drug += tag + s.DrugText;
      protein += tag + s.ProteinText;
    }
    out.push_back(drug);
    out.push_back(protein);
  }
  if (a.Page.Kinetics.AnyModel()) {
    std::string line = "Kinetics time:";
    for (int fc = 1; fc <= kFlowCellCount; ++fc) {
      const KineticsCellSettings& s = a.Page.Kinetics.Settings(fc);
      // Cells whose kinetic model is 0 add nothing. The line itself is still added whenever
      // AnyModel reports a model.
      if (s.KineticModel == 0) continue;
      line += " (" + std::to_string(fc) + ") " + FormatWithPattern(s.CommonStart, "0.00") + " to " +
              FormatWithPattern(s.CommonEnd, "0.00");
    }
    out.push_back(line);
  }
}

}  // namespace

std::string ReportFileName(const std::string& path) {
  // The ':' makes a drive prefix count as a folder. "C:\data\run.1.txt" keeps "run.1.txt", loses
  // the text from its last dot to give "run.1", and becomes "Run.1".
  const size_t folder = path.find_last_of("\\/:");
  std::string name = folder == std::string::npos ? path : path.substr(folder + 1);
  const size_t dot = name.rfind('.');
  // A name such as ".txt" erases to empty, and the empty check below then leaves it as it is.
  if (dot != std::string::npos) name.erase(dot);
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

std::vector<std::string> MethodDetailLines(const Analysis& a) {
  std::vector<std::string> out;
  for (const std::string& line : ExperimentLines(a.Page.Print.ExperimentText.Text))
    if (ExperimentLineShown(line)) out.push_back(line);
  const DataPage& data = a.Page.Data;
  if (!data.StockConcBox.Text.empty()) out.push_back("Stock conc: " + data.StockConcBox.Text);
  if (!data.DilutionBox.Text.empty()) out.push_back("Dilution: " + data.DilutionBox.Text);
  AddWindowLines(a, out);
  AddLigandLines(a, out);
  if (a.Switch.Bound)
    out.push_back("Bound from " + a.Page.Bound.StartBoundBox.Text + " to " +
                  a.Page.Bound.StopBoundBox.Text);
  AddFitLines(a, out);
  out.emplace_back();
  return out;
}

}  // namespace delvorin
