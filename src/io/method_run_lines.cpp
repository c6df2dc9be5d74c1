// Writes the lines of the run: where the data came from, the instrument, the injection
// table, and the windows of Zero, Crop and Align with the fixed injection times, and the
// reference flow cell.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/analysis.h"
#include "core/scheme.h"
#include "core/stages/reference.h"
#include "io/method_data_path.h"
#include "io/method_file.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"
#include "io/method_scheme_cells.h"

namespace delvorin {

namespace {

// A time of the data's range: two decimals after rounding to five significant digits.
std::string RangeTimeText(double t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.5g", t);
  return FixedText(std::strtod(buffer, nullptr), 2);
}

// "Key: start\tstop" of a window; an empty box stands for the end of the data's range.
void AppendRangeWindow(std::string& out, const Analysis& a, const char* key, const EditBox& start,
                       const EditBox& stop) {
  const auto [first, last] = a.Store.StageTimeRange(StageRaw);
  const std::string from = start.Text.empty() ? RangeTimeText(first) : start.Text;
  const std::string to = stop.Text.empty() ? RangeTimeText(last) : stop.Text;
  AppendF(out, "%s: %s\t%s\n\n", key, from.c_str(), to.c_str());
}

void AppendSource(std::string& out, const Analysis& a, std::string_view methodPath) {
  if (!a.DataLoaded) return;
  AppendDataPathLines(out, a.Save.SaveAssociatedData ? "Source" : "Data file", a.DataFilePath,
                      methodPath);
}

void AppendRunSetting(std::string& out, const Analysis& a) {
  if (a.InstrumentMode == 1) out += "\nInstrument: S51\n";
  if (a.InstrumentMode == 2) out += "\nInstrument: T100\n";
  const DataPage& data = a.Page.Data;
  if (!a.Page.Dmso.InjEndBox.Text.empty())
    AppendF(out, "\nInj end: %s\n", a.Page.Dmso.InjEndBox.Text.c_str());
  // Reading the injection end (or the DMSO window) marks the window as the user's; one
  // that follows the data says so, or it would come back fixed at other times.
  const bool windowLines = !a.Page.Dmso.InjEndBox.Text.empty() || a.Switch.Solvent;
  if (windowLines && !a.WindowSetByUser[StageSolvent]) out += "AutoWindow: DMSO\n";
  if (!data.StockConcBox.Text.empty())
    AppendF(out, "Stock conc: %s\n", data.StockConcBox.Text.c_str());
  if (!data.DilutionBox.Text.empty())
    AppendF(out, "Dilution: %s\n\n", data.DilutionBox.Text.c_str());
  // Written only for a mass unit, so that molar methods keep their bytes.
  if (!a.ConcentrationUnit.empty()) AppendF(out, "ConcUnit: %s\n\n", a.ConcentrationUnit.c_str());
  if (data.RowUpDown.Position != DataPage::kStartRows)
    AppendF(out, "RowCount: %d\n\n", data.RowUpDown.Position);
  if (a.Temperature != 20.0)
    AppendF(out, "\nTemperature: %s\n", FixedText(a.Temperature, 2).c_str());
  if (a.FlowRate > 0) AppendF(out, "\nFlowRate: %s\n", FixedText(a.FlowRate, 2).c_str());
}

void AppendAlign(std::string& out, const Analysis& a) {
  const AlignPage& page = a.Page.Align;
  AppendF(out, "Align: %s\t%s\n", page.StartAlignBox.Text.c_str(), page.StopAlignBox.Text.c_str());
  if (a.DataLoaded) {
    const CurveInfo& info = a.Store.Info();
    for (int c = 0; c < a.Store.RawCurveCount(); ++c) {
      const auto cc = static_cast<size_t>(c);
      if (cc >= info.AutoAlign.size() || info.AutoAlign[cc]) continue;
      // The exact time: a dragged injection start must align the curves the same way
      // after the method is read back.
      AppendF(out, "Time zero: %03d\t%s\n", c + 1, RoundTripText(info.InjectionTime[cc]).c_str());
    }
  }
  out += "\n";
}

}  // namespace

void WriteRunLines(std::string& out, const Analysis& a, std::string_view methodPath) {
  AppendSource(out, a, methodPath);
  WriteDataCheckLines(out, a);
  AppendRunSetting(out, a);
  AppendSchemeCells(out, a);
  if (a.Switch.Zero)
    AppendRangeWindow(out, a, "Zero", a.Page.Zero.StartZeroBox, a.Page.Zero.StopZeroBox);
  if (a.Switch.Crop) {
    const CropPage& crop = a.Page.Crop;
    AppendRangeWindow(out, a, "Crop", crop.StartCropBox, crop.StopCropBox);
    if (crop.CropAverageCheck.Checked) {
      const bool whole = WholeNumber(crop.CropSecondsBox.Text, 0) >= 1;
      AppendF(out, "Average: %s\n\n", whole ? crop.CropSecondsBox.Text.c_str() : "0");
    }
  }
  if (a.Switch.Align) AppendAlign(out, a);
  if (a.Switch.Reference) AppendF(out, "Reference: %d\n\n", CheckedReferenceFlowCell(a));
}

}  // namespace delvorin
