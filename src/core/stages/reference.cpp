#include "core/stages/reference.h"

#include <array>
#include <cstdio>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/analysis.h"
#include "core/curve_halves.h"
#include "core/cut_stage.h"
#include "core/injection_times.h"
#include "core/pipeline_steps.h"
#include "core/stages/stage_support.h"
#include "core/stages/time_box_edits.h"
#include "core/stages/time_window.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

bool Acts(const Analysis& a) {
  return a.DataLoaded && !a.UpdatingControls;
}

std::array<RadioButton*, 5> ReferenceButtons(RefPage& page) {
  return {&page.RefNoneButton, &page.Ref1Button, &page.Ref2Button, &page.Ref3Button,
          &page.Ref4Button};
}

// The time of the reference jump when the user did not choose one: the middle of the data,
// to four significant digits, shown with two decimals.
void WriteMiddleTime(EditBox& box, double t) {
  char rounded[32];
  std::snprintf(rounded, sizeof rounded, "%.4g", t);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", std::strtod(rounded, nullptr));
  box.Text = text;
}

// Least-squares line through points lo..hi of a curve, taken at t.
double LineAt(std::span<const double> x, std::span<const double> y, int lo, int hi, double t) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double m = hi - lo + 1;
  for (int j = lo; j <= hi; ++j) {
    const auto jj = static_cast<size_t>(j);
    sx += x[jj];
    sy += y[jj];
    sxx += x[jj] * x[jj];
    sxy += x[jj] * y[jj];
  }
  const double denominator = sxx - sx * sx / m;
  const double slope = denominator != 0 ? (sxy - sx * sy / m) / denominator : 0.0;
  const double intercept = sy / m - slope * sx / m;
  return intercept + slope * t;
}

void SwitchReferenceOff(Analysis& a) {
  for (RadioButton* button : ReferenceButtons(a.Page.Ref)) button->Checked = false;
  a.Page.Ref.RefNoneButton.Checked = true;
  RefNoneButtonClick(a);
  a.Switch.Reference = false;
}

// "Inj end" inside the data: the injection end (else the middle of the data) until the user
// sets it; a value the user set outside the data gives way to that default while the range
// forces it, and comes back when the range allows it (as the windows of FitTimeWindow do).
double FitInjectionEnd(Analysis& a, EditBox& box, double first, double last) {
  HeldWindow& held = a.HeldWindows[StageReference];
  const std::string user = UserWindowText(a, StageReference, 0, box);
  held = HeldWindow{};
  double t = ParseNumber(user, 0.0);
  if (a.WindowSetByUser[StageReference] && t >= first && t <= last) {
    box.Text = user;
    return t;
  }
  // The recorded (or found) injection end where it lies inside the data.
  const std::optional<InjectionSpan> injection = InjectionOnInput(a, StageReference);
  t = injection && injection->end > first && injection->end < last ? injection->end
                                                                   : (first + last) / 2;
  WriteMiddleTime(box, t);
  if (a.WindowSetByUser[StageReference]) {
    held.Forced = true;
    held.User[0] = user;
    held.Shown[0] = box.Text;
  }
  return t;
}

void ReferenceStage(Analysis& a) {
  if (!StageIsOn(a.Store, StageReference, a.Switch.Reference)) return;
  CurveStore& store = a.Store;
  RefPage& page = a.Page.Ref;
  const int b = store.FindInputStage(StageReference);
  const auto [first, last] = store.StageTimeRange(b);
  const double t = FitInjectionEnd(a, page.StopRefBox, first, last);
  const int reference = CheckedReferenceFlowCell(a);
  const CurveInfo& info = store.Info();
  const StageBuffer& in = store.Slot(b);
  auto flowCell = [&](int c) {
    return info.FlowCell[static_cast<size_t>(in.RawCurve[static_cast<size_t>(c)])];
  };
  auto injection = [&](int c) {
    return info.Injection[static_cast<size_t>(in.RawCurve[static_cast<size_t>(c)])];
  };
  int n = 0;
  for (int c = 0; c < in.CurveCount; ++c)
    if (flowCell(c) != reference) ++n;
  // Every curve on the reference flow cell (settings kept from a run with more flow cells):
  // nothing is left to subtract from. The stage's own failure says so, rather than a
  // refused allocation of no curves.
  if (n == 0) throw std::runtime_error("no curve outside the reference flow cell");
  if (!PrepareSlot(store, StageReference, n, in.Capacity))
    throw std::runtime_error("no slot for the referenced curves");
  const bool keepsAll = ScanInputPoints(in, DropLevelAfterInput(b)).KeepsAll;
  store.FollowIndicesKnown(StageReference, b, keepsAll);
  const bool jump = page.JumpRefButton.Checked;
  // Each injection's reference curve: its first curve on the reference flow cell.
  std::unordered_map<int, int> referenceOf;
  for (int q = 0; q < in.CurveCount; ++q)
    if (flowCell(q) == reference) referenceOf.emplace(injection(q), q);
  // Each output curve's input curve and reference curve, all found before any is written.
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(static_cast<size_t>(n));
  for (int c = 0; c < in.CurveCount; ++c) {
    if (flowCell(c) == reference) continue;
    const auto found = referenceOf.find(injection(c));
    if (found == referenceOf.end()) {
      a.host().Message("Reference curve not found.\n\nInjection " + std::to_string(injection(c)) +
                           " does not have curve for reference flow cell",
                       "Reference Error", Icon::Warning);
      a.host().SetBusyPointer(0);
      SwitchReferenceOff(a);
      return;
    }
    pairs.emplace_back(c, found->second);
  }
  // The subtraction keeps times and flag words (marks included): while no point is dropped,
  // the slot reads its input's rows of both.
  std::vector<int32_t> from;
  from.reserve(pairs.size());
  for (const auto& [c, v] : pairs) from.push_back(c);
  store.ShareRows(StageReference, b, from, {.Times = keepsAll, .Flags = keepsAll});
  ForCurveHalves(n, SlotPoints(in), [&](int lo, int hi) {
    for (int g = lo; g < hi; ++g) {
      const auto [c, v] = pairs[static_cast<size_t>(g)];
      if (jump)
        store.CopySubtractConstant(StageReference, g, JumpAt(a, b, v, t), t, b, c);
      else
        store.CopySubtractCurve(StageReference, g, b, v, b, c);
    }
  });
  if (a.Tools.DespikeChecked) Despike(store.Slot(StageReference));
}

class ReferenceStep final : public PipelineStep {
 public:
  void Run(Analysis& a) override { ReferenceStage(a); }
  std::string_view FailureMessage() const override { return StageFailureMessage(StageReference); }
  void TurnOff(Analysis& a) override { SwitchReferenceOff(a); }
};

}  // namespace

std::unique_ptr<PipelineStep> MakeReferenceStep() {
  return std::make_unique<ReferenceStep>();
}

double JumpAt(const Analysis& a, int k, int c, double t) {
  const StageBuffer& slot = a.Store.Slot(k);
  if (c < 0 || c >= slot.CurveCount) return 0.0;
  const int n = slot.PointCount[static_cast<size_t>(c)];
  const auto x = slot.X(c);
  const auto y = slot.Y(c);
  int i1 = -1;
  int i2 = -1;
  for (int j = 0; j < n; ++j) {
    const double xj = x[static_cast<size_t>(j)];
    if (xj <= t - 2) i1 = j;
    if (xj >= t + 2 && i2 < 0) i2 = j;
  }
  if (i1 < 0 || i2 < 0) return 0.0;
  const int lo = std::max(i1 - 5, 0);
  const int hi = std::min(i2 + 5, n - 1);
  if (i1 - lo <= 1 || hi - i2 <= 1) return 0.0;
  return LineAt(x, y, lo, i1, t) - LineAt(x, y, i2, hi, t);
}

int CheckedReferenceFlowCell(const Analysis& a) {
  const RefPage& page = a.Page.Ref;
  if (page.Ref1Button.Checked) return 1;
  if (page.Ref2Button.Checked) return 2;
  if (page.Ref3Button.Checked) return 3;
  if (page.Ref4Button.Checked) return 4;
  return 0;
}

void ChooseRecordedReference(Analysis& a, int fc) {
  if (fc < 1 || fc > 4 || CheckedReferenceFlowCell(a) != 0) return;
  // Only a reference every injection has, with something to subtract it from: a run whose
  // cycles measured single flow cells (an immobilisation) keeps none.
  const CurveInfo& info = a.Store.Info();
  std::set<int> injections, referenced;
  bool other = false;
  for (size_t i = 0; i < info.FlowCell.size() && i < info.Injection.size(); ++i) {
    injections.insert(info.Injection[i]);
    if (info.FlowCell[i] == fc)
      referenced.insert(info.Injection[i]);
    else
      other = true;
  }
  if (!other || injections.empty() || referenced != injections) return;
  const auto buttons = ReferenceButtons(a.Page.Ref);
  for (RadioButton* button : buttons) button->Checked = false;
  buttons[static_cast<size_t>(fc)]->Checked = true;
  a.Switch.Reference = true;
}

void RefNoneButtonClick(Analysis& a) {
  const bool none = a.Page.Ref.RefNoneButton.Checked || CheckedReferenceFlowCell(a) == 0;
  if (none) {
    a.Switch.Reference = false;
    // Solvent correction works on referenced curves only.
    a.Switch.Solvent = false;
    a.Page.Dmso.DMSOGroup.ItemIndex = 0;
  } else {
    a.Switch.Reference = true;
  }
  a.host().ToolStateChanged();
  if (!Acts(a)) return;
  a.Store.FreeStagesFrom(StageReference);
  a.RunPipelineAndShow(StageReference);
}

void CurveRefButtonClick(Analysis& a) {
  if (a.UpdatingControls) return;
  a.RunPipelineAndShow(StageReference);
}

void StopRefBoxChange(Analysis& a) {
  NumericBoxEdited(a);
  a.WindowSetByUser[StageReference] = true;
  const RefPage& page = a.Page.Ref;
  if (!page.RefNoneButton.Checked && page.JumpRefButton.Checked) a.ScheduleRun(StageReference);
}

void RefLineDragged(Analysis& a, double t) {
  RefPage& page = a.Page.Ref;
  a.WindowSetByUser[StageReference] = true;
  TimeLineDragged(a, page.StopRefBox, "StopRefBox", t, StageReference,
                  !page.RefNoneButton.Checked && page.JumpRefButton.Checked);
}

void RefPageShow(Analysis& a) {
  RefPage& page = a.Page.Ref;
  const StageBuffer& in = a.Store.Slot(a.Store.FindInputStage(StageReference));
  std::array<int, 5> curves{};
  const CurveInfo& info = a.Store.Info();
  for (int c = 0; c < in.CurveCount; ++c) {
    const int fc = info.FlowCell[static_cast<size_t>(in.RawCurve[static_cast<size_t>(c)])];
    if (fc >= 1 && fc <= 4) ++curves[static_cast<size_t>(fc)];
  }
  int cells = 0;
  for (int fc = 1; fc <= 4; ++fc) cells += curves[static_cast<size_t>(fc)] > 0;
  const auto buttons = ReferenceButtons(page);
  const bool updating = a.UpdatingControls;
  a.UpdatingControls = true;
  for (int fc = 1; fc <= 4; ++fc) {
    RadioButton& button = *buttons[static_cast<size_t>(fc)];
    button.Enabled = cells >= 2 && curves[static_cast<size_t>(fc)] > 0;
    if (button.Checked && !button.Enabled) {
      button.Checked = false;
      page.RefNoneButton.Checked = true;
      RefNoneButtonClick(a);  // the switches follow; nothing runs while the page is shown
    }
  }
  const bool none = page.RefNoneButton.Checked;
  page.CurveRefButton.Enabled = page.JumpRefButton.Enabled = !none;
  page.StopRefBox.Enabled = page.JumpRefButton.Checked && !none;
  a.UpdatingControls = updating;
}

}  // namespace delvorin
