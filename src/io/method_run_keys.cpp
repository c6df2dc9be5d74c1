// Reads the lines of the run: the instrument, the boxes of the injection end and the
// dilution series, the run conditions, the windows of Zero, Crop and Align with the fixed
// injection times, and the reference flow cell.
#include <cmath>
#include <limits>
#include <string>

#include "core/analysis.h"
#include "core/concentration_unit.h"
#include "fit/number_text.h"
#include "io/method_fields.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"

namespace delvorin {

namespace {

constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();

std::string_view FirstWord(std::string_view v) {
  const size_t start = v.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const size_t end = v.find_first_of(" \t", start);
  return v.substr(start, end == std::string_view::npos ? end : end - start);
}

// ParseNumber of the value's first word; false (and a problem noted) when it is no number.
bool FirstNumber(MethodReadState& s, std::string_view line, std::string_view v, double& value) {
  const double read = ParseNumber(FirstWord(v), kUnread);
  if (std::isnan(read)) {
    s.Problem(line, "no number");
    return false;
  }
  value = read;
  return true;
}

// The start and stop texts of a window line, both present; false (and a problem noted)
// otherwise.
bool WindowTexts(MethodReadState& s, std::string_view line, std::string_view v,
                 std::string_view& start, std::string_view& stop) {
  if (!SplitFields(v, s.version, start, stop) || start.empty() || stop.empty()) {
    s.Problem(line, "a start and a stop are needed");
    return false;
  }
  return true;
}

}  // namespace

void ReadInstrumentKey(MethodReadState& s, std::string_view, std::string_view v) {
  s.a.InstrumentMode = v.starts_with("S51") ? 1 : v.starts_with("T100") ? 2 : 0;
}

void ReadInjEndKey(MethodReadState& s, std::string_view, std::string_view v) {
  DmsoPage& page = s.a.Page.Dmso;
  page.InjEndBox.Text = std::string(v);
  const double e = ParseNumber(FirstWord(v), 0.0);
  if (e > 0) {
    page.StartDMSOBox.Text = FixedText(e / 3, 2);
    page.StopDMSOBox.Text = FixedText(2 * e / 3, 2);
  }
  s.a.WindowSetByUser[StageSolvent] = true;
}

void ReadConcUnitKey(MethodReadState& s, std::string_view, std::string_view v) {
  // Only the units the program writes; anything else leaves the concentrations molar.
  const std::string unit = MassConcentrationUnit(FirstWord(v));
  s.concentrationUnit = unit;
  s.a.ConcentrationUnit = unit;
}

void ReadAutoWindowKey(MethodReadState& s, std::string_view, std::string_view v) {
  if (v.starts_with("DMSO")) s.solventWindowAutomatic = true;
}

void ReadStockKey(MethodReadState& s, std::string_view, std::string_view v) {
  s.a.Page.Data.StockConcBox.Text = std::string(v);
  s.a.ConcentrationsStale = true;
}

void ReadDilutionKey(MethodReadState& s, std::string_view, std::string_view v) {
  s.a.Page.Data.DilutionBox.Text = std::string(v);
  s.a.ConcentrationsStale = true;
}

void ReadTemperatureKey(MethodReadState& s, std::string_view line, std::string_view v) {
  FirstNumber(s, line, v, s.a.Temperature);
}

void ReadFlowRateKey(MethodReadState& s, std::string_view line, std::string_view v) {
  FirstNumber(s, line, v, s.a.FlowRate);
}

namespace {

// A stage window line: its start and stop boxes, the stage switched on, and the window
// marked as the user's (userStage, or none for Zero, whose window follows nothing).
void ReadStageWindow(MethodReadState& s, std::string_view line, std::string_view v,
                     EditBox& startBox, EditBox& stopBox, CheckBox& check, bool& stageSwitch,
                     int userStage) {
  std::string_view start, stop;
  if (!WindowTexts(s, line, v, start, stop)) return;
  startBox.Text = std::string(start);
  stopBox.Text = std::string(stop);
  check.Checked = stageSwitch = true;
  if (userStage >= 0) s.a.WindowSetByUser[static_cast<size_t>(userStage)] = true;
}

}  // namespace

void ReadZeroKey(MethodReadState& s, std::string_view line, std::string_view v) {
  ZeroPage& page = s.a.Page.Zero;
  ReadStageWindow(s, line, v, page.StartZeroBox, page.StopZeroBox, page.ZeroCheck, s.a.Switch.Zero,
                  -1);
}

void ReadCropKey(MethodReadState& s, std::string_view line, std::string_view v) {
  CropPage& page = s.a.Page.Crop;
  ReadStageWindow(s, line, v, page.StartCropBox, page.StopCropBox, page.CropCheck, s.a.Switch.Crop,
                  StageCrop);
}

void ReadAverageKey(MethodReadState& s, std::string_view line, std::string_view v) {
  if (v.empty()) {
    s.Problem(line, "no value");
    return;
  }
  CropPage& page = s.a.Page.Crop;
  page.CropSecondsBox.Text = std::string(v);
  page.CropAverageCheck.Checked = true;
}

void ReadAlignKey(MethodReadState& s, std::string_view line, std::string_view v) {
  AlignPage& page = s.a.Page.Align;
  ReadStageWindow(s, line, v, page.StartAlignBox, page.StopAlignBox, page.AlignCheck,
                  s.a.Switch.Align, StageAlign);
}

void ReadTimeZeroKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int n = 0;
  std::string_view rest = v;
  if (!ReadIntField(rest, n)) {
    s.Problem(line, "no curve number");
    return;
  }
  const double t = ParseNumber(FirstWord(rest), kUnread);
  if (std::isnan(t)) {
    s.Problem(line, "no time");
    return;
  }
  CurveInfo& info = s.a.Store.Info();
  const auto c = static_cast<size_t>(n - 1);
  if (!s.dataLoaded || n < 1 || n > s.a.Store.RawCurveCount() || c >= info.AutoAlign.size()) return;
  info.InjectionTime[c] = t;
  info.AutoAlign[c] = 0;
}

void ReadReferenceKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int n = 0;
  if (!ReadIntField(v, n) || n < 0 || n > 4) {
    s.Problem(line, "no reference number 0 to 4");
    return;
  }
  RefPage& page = s.a.Page.Ref;
  RadioButton* buttons[] = {&page.RefNoneButton, &page.Ref1Button, &page.Ref2Button,
                            &page.Ref3Button, &page.Ref4Button};
  for (int i = 0; i <= 4; ++i) buttons[i]->Checked = i == n;
  // A reference stage without a reference flow cell is off, as the None button leaves it.
  s.a.Switch.Reference = n != 0;
}

}  // namespace delvorin
