/*
 * Aligns curves in time. AlignStage reads the input stage's slot and finds each curve's injection
 * time, either from the steepest rise inside the search window or as kept for curves set by hand.
 * It then writes the curves into slot 4 with every time shifted by that amount, so the injection
 * lands at 0. The injection time is held per loaded curve in CurveInfo, where it is kept between
 * runs, and AutoAlign decides whether a run recomputes it. Hand edits on the page shift the
 * browsed curve inside slot 4 directly and clear its AutoAlign instead of rerunning the stage,
 * while UpdatingControls, saved and restored around writes to the page, keeps handlers guarded by
 * Acts from acting on them.
 */
#include "core/stages/align.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "core/analysis.h"
#include "core/curve_halves.h"
#include "core/kinetics/kinetics_steps.h"
#include "core/kinetics/step_detection.h"
#include "core/pipeline_steps.h"
#include "core/stages/injection_onset.h"
#include "core/stages/stage_support.h"
#include "core/stages/time_box_edits.h"
#include "core/stages/time_window.h"
#include "core/undo/undo_recording.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// Handlers act only when data are loaded and the code itself is not writing the controls.
bool Acts(const Analysis& a) {
  return a.DataLoaded && !a.UpdatingControls;
}

// Shows the browsed curve's injection time, automatic state and number on the page.
void ShowBrowsedCurve(Analysis& a) {
  AlignPage& page = a.Page.Align;
  const int r = BrowsedRawCurve(a);
  if (r < 0) return;
  const auto rr = static_cast<size_t>(r);
  WriteTimeBox(page.InjTimeBox, a.Store.Info().InjectionTime[rr]);
  page.AutoCheck.Checked = a.Store.Info().AutoAlign[rr] != 0;
  page.AlignLabel.Text = std::to_string(page.AlignUpDown.Position + 1);
}

// FitTimeWindow runs before the on/off check, so the window boxes are fitted even while alignment
// is off. Boxes that do not parse fall back to the input stage's first and last time.
void AlignStage(Analysis& a) {
  AlignPage& page = a.Page.Align;
  FitTimeWindow(a, StageAlign, page.StartAlignBox, nullptr, page.StopAlignBox);
  if (!StageIsOn(a.Store, StageAlign, a.Switch.Align)) return;
  CurveStore& store = a.Store;
  const int b = store.FindInputStage(StageAlign);
  if (!PrepareSlotLike(store, StageAlign, b))
    throw std::runtime_error("no slot for the aligned curves");
  const auto [first, last] = store.StageTimeRange(b);
  const double start = ParseNumber(page.StartAlignBox.Text, first);
  const double stop = ParseNumber(page.StopAlignBox.Text, last);
  // Aligning moves the times alone: the responses, indices and (no mark to clear) point
  // flags are the input's.
  const InputPoints scan = ScanInputPoints(store.Slot(b), kDropLevelAlign);
  store.ShareTables(StageAlign, b, false, scan.KeepsAll, scan.KeepsAll, scan.Unmarked);
  CurveInfo& info = store.Info();
  const StageBuffer& in = store.Slot(b);
  StageBuffer& out = store.Slot(StageAlign);
  // Each curve is found its injection time and moved while its points are at hand (a
  // loaded curve appears at most once in a slot, so the halves set different times).
  ForCurveHalves(in.CurveCount, SlotPoints(in), [&](int lo, int hi) {
    for (int c = lo; c < hi; ++c) {
      const auto r = static_cast<size_t>(in.RawCurve[static_cast<size_t>(c)]);
      if (info.AutoAlign[r]) info.InjectionTime[r] = SteepestSegmentTime(a, b, c, start, stop);
      // Every point moves by the curve's injection time: with it at 120.4 s, a point at 130 s
      // lands at 9.6 s. A curve whose AutoAlign is 0 keeps its stored time.
      const double shift = info.InjectionTime[r];
      CopyCurvePoints(
          in, c, out, c, kDropLevelAlign,
          [shift](double x, double y, double& ox, double& oy) {
            ox = x - shift;
            oy = y;
          },
          kSlotPointMarks, scan.KeepsAll);
    }
  });
  // With no curves Max becomes 0, and the browser position is pulled back inside the new range.
  page.AlignUpDown.Max = std::max(0, out.CurveCount - 1);
  page.AlignUpDown.Position = std::clamp(page.AlignUpDown.Position, 0, page.AlignUpDown.Max);
  // UpdatingControls is saved and restored, so ShowBrowsedCurve's writes to the page do not set
  // off its handlers, and a caller that had already set it keeps it set.
  const bool updating = a.UpdatingControls;
  a.UpdatingControls = true;
  ShowBrowsedCurve(a);
  a.UpdatingControls = updating;
}

class AlignStep final : public PipelineStep {
 public:
  void Run(Analysis& a) override { AlignStage(a); }
  std::string_view FailureMessage() const override { return StageFailureMessage(StageAlign); }
  // Turning the step off goes through the check's click handler, so the switch, the controls and
  // the freed slots follow as they would for a user's click.
  void TurnOff(Analysis& a) override {
    a.Page.Align.AlignCheck.Checked = false;
    AlignCheckClick(a);
  }
};

// Moves the browsed curve of slot 4 by shift seconds in place.
void ShiftBrowsedCurve(Analysis& a, double shift) {
  // A hand-set time takes effect without rerunning the stage. The callers pass old - new, so
  // moving the time from 120 to 121 moves every point 1 s earlier, as x - 121 would.
  StageBuffer& slot = a.Store.Slot(StageAlign);
  const int c = a.Page.Align.AlignUpDown.Position;
  if (c < 0 || c >= slot.CurveCount) return;
  auto x = slot.X(c);
  for (int j = 0; j < slot.PointCount[static_cast<size_t>(c)]; ++j)
    x[static_cast<size_t>(j)] += shift;
}

// The AutoCheck is cleared under UpdatingControls so that AutoCheckClick does not record or act on
// it; the graphs are repainted instead of the stage being rerun.
void SetHandTime(Analysis& a, double time) {
  const int r = BrowsedRawCurve(a);
  if (r < 0) return;
  a.Store.Info().InjectionTime[static_cast<size_t>(r)] = time;
  a.Store.Info().AutoAlign[static_cast<size_t>(r)] = 0;
  const bool updating = a.UpdatingControls;
  a.UpdatingControls = true;
  a.Page.Align.AutoCheck.Checked = false;
  a.UpdatingControls = updating;
  a.host().RepaintGraphs();
}

// The injection start traced back from the rise around the steepest segment `at`, on the
// visible points next to it: up to twenty before it (the baseline and its noise), its own
// and the four after it.
template <class Values, class Flags>
bool OnsetAround(const Values& x, const Values& y, const Flags& flags, int n, int at, double& t) {
  constexpr int kBefore = 20, kAfter = 4;
  std::array<double, kBefore + 1 + kAfter> px{}, py{};
  auto visible = [&](int i) { return HideLevel(flags[static_cast<size_t>(i)]) < kDropLevelAlign; };
  int first = at, found = 0;
  for (int i = at - 1; i >= 0 && found < kBefore; --i) {
    if (!visible(i)) continue;
    first = i;
    ++found;
  }
  size_t k = 0;
  int j = 0;
  for (int i = first; i < n && k < px.size(); ++i) {
    if (i != at && !visible(i)) continue;
    if (i == at) j = static_cast<int>(k);
    if (i > at && k >= static_cast<size_t>(j + 1 + kAfter)) break;
    px[k] = x[static_cast<size_t>(i)];
    py[k++] = y[static_cast<size_t>(i)];
  }
  return OnsetNearSegment({std::span(px).first(k), std::span(py).first(k)}, j, t);
}

// The segment of the first injection step of a single-cycle curve, from its steepest
// segment `at`: the visible points inside the window are searched (later steps are often
// steeper than the first).
template <class Values, class Flags>
int FirstStepAt(const Values& x, const Values& y, const Flags& flags, int n, int at, double start,
                double stop) {
  std::vector<double> px, py;
  std::vector<int> index;
  int steepest = -1;
  for (int i = 0; i < n; ++i) {
    const auto ii = static_cast<size_t>(i);
    if (HideLevel(flags[ii]) >= kDropLevelAlign || x[ii] < start || x[ii] > stop) continue;
    if (i == at) steepest = static_cast<int>(index.size());
    px.push_back(x[ii]);
    py.push_back(y[ii]);
    index.push_back(i);
  }
  // The steepest segment's second point may lie past the window.
  if (steepest >= 0 && index.back() == at && at + 1 < n) {
    px.push_back(x[static_cast<size_t>(at + 1)]);
    py.push_back(y[static_cast<size_t>(at + 1)]);
    index.push_back(at + 1);
  }
  if (steepest < 0) return at;
  const int first = FirstStepSegment({px, py}, steepest);
  return first == steepest ? at : index[static_cast<size_t>(first)];
}

}  // namespace

std::unique_ptr<PipelineStep> MakeAlignStep() {
  return std::make_unique<AlignStep>();
}

// Only a segment's first point must be visible and inside the window. The steepest segment is
// chosen by absolute slope, so a falling edge can win, and the earlier segment wins a tie. With no
// segment, at stays -1 and t stays 0 before the clamp.
double SteepestSegmentTime(const Analysis& a, int b, int i, double start, double stop) {
  const StageBuffer& in = a.Store.Slot(b);
  const auto x = in.X(i);
  const auto y = in.Y(i);
  const auto flags = in.PointFlags(i);
  const int n = in.PointCount[static_cast<size_t>(i)];
  double steepest = 0.0;
  int at = -1;
  for (int j = 0; j + 1 < n; ++j) {
    const auto jj = static_cast<size_t>(j);
    if (HideLevel(flags[jj]) >= kDropLevelAlign || x[jj] < start || x[jj] > stop) continue;
    const double dx = x[jj + 1] - x[jj];
    if (dx == 0) continue;  // two samples at one time have no slope
    const double s = (y[jj + 1] - y[jj]) / dx;
    if (std::abs(s) > std::abs(steepest)) {
      steepest = s;
      at = j;
    }
  }
  // A single-cycle curve is aligned on its first injection, whichever is the steepest.
  if (at >= 0 && IsSingleCycleCurve(a, in.RawCurve[static_cast<size_t>(i)]))
    at = FirstStepAt(x, y, flags, n, at, start, stop);
  double t = 0.0;
  if (at >= 0 && !OnsetAround(x, y, flags, n, at, t))
    t = x[static_cast<size_t>(at)] - y[static_cast<size_t>(at)] / steepest;
  // The clamp accepts the window in either order. When 0 lies outside the window, the 0 of a flat
  // curve becomes the nearer window edge.
  return std::clamp(t, std::min(start, stop), std::max(start, stop));
}

int BrowsedRawCurve(const Analysis& a) {
  const StageBuffer& slot = a.Store.Slot(StageAlign);
  const int c = a.Page.Align.AlignUpDown.Position;
  if (c < 0 || c >= slot.CurveCount) return -1;
  return slot.RawCurve[static_cast<size_t>(c)];
}

// The switch, its undo step and the controls' enabling follow the check even while controls are
// being updated; freeing slots and running need Acts.
void AlignCheckClick(Analysis& a) {
  AlignPage& page = a.Page.Align;
  a.Switch.Align = page.AlignCheck.Checked;
  RecordCheck(a, "AlignCheck", a.Switch.Align, StageAlign);
  page.AlignUpDown.Enabled = page.InjTimeBox.Enabled = page.AutoCheck.Enabled =
      page.InjTimeUpDown.Enabled = page.SingleCheck.Enabled = a.Switch.Align;
  a.host().ToolStateChanged();
  if (!Acts(a)) return;
  if (!a.Switch.Align) a.Store.FreeStagesFrom(StageAlign);
  a.RunPipelineAndShow(StageAlign);
}

void StartAlignBoxChange(Analysis& a) {
  NumericBoxEdited(a);
  a.WindowSetByUser[StageAlign] = true;
  if (a.Page.Align.AlignCheck.Checked) a.ScheduleRun(StageAlign);
}

void StopAlignBoxChange(Analysis& a) {
  StartAlignBoxChange(a);
}

void AlignLineDragged(Analysis& a, bool startLine, double t) {
  AlignPage& page = a.Page.Align;
  a.WindowSetByUser[StageAlign] = true;
  TimeLineDragged(a, startLine ? page.StartAlignBox : page.StopAlignBox,
                  startLine ? "StartAlignBox" : "StopAlignBox", t, StageAlign,
                  page.AlignCheck.Checked);
}

void AlignUpDownClick(Analysis& a, int oldPosition) {
  if (!Acts(a) || !a.Store.Slot(StageAlign).Allocated()) return;
  RecordUpDownStep(a, "AlignUpDown", PageId::Align, a.Page.Align.AlignUpDown.Position, oldPosition,
                   StageAlign);
  a.UpdatingControls = true;
  ShowBrowsedCurve(a);
  a.UpdatingControls = false;
  a.RefreshActivePage();
}

// Turning auto on schedules a run to recompute the time. Turning it off keeps the current time,
// which needs no run.
void AutoCheckClick(Analysis& a) {
  if (!Acts(a)) return;
  const int r = BrowsedRawCurve(a);
  if (r < 0) return;
  const bool on = a.Page.Align.AutoCheck.Checked;
  RecordCheck(a, "AutoCheck", on, StageAlign);
  a.Store.Info().AutoAlign[static_cast<size_t>(r)] = on ? 1 : 0;
  if (on) a.ScheduleRun(StageAlign);
}

void InjTimeBoxChange(Analysis& a) {
  if (!a.DataLoaded) return;
  const int r = BrowsedRawCurve(a);
  if (r < 0) return;
  const double old = a.Store.Info().InjectionTime[static_cast<size_t>(r)];
  char oldText[32];
  std::snprintf(oldText, sizeof oldText, "%g", old);
  RecordEditStep(a, "InjTimeBox", PageId::Align, a.Page.Align.InjTimeBox.Text, oldText, StageAlign);
  const double time = ParseNumber(a.Page.Align.InjTimeBox.Text, 0.0);
  ShiftBrowsedCurve(a, old - time);
  SetHandTime(a, time);
}

void InjTimeUpDownClick(Analysis& a, bool up) {
  if (!a.DataLoaded || BrowsedRawCurve(a) < 0) return;
  AlignPage& page = a.Page.Align;
  // Up lowers the time, so the points move later: a box at 120.0 becomes 119.9 and the curve
  // shifts by +0.1 s. The time is taken from the box's text, not from the stored time.
  const double step = up ? -0.1 : 0.1;
  const double time = ParseNumber(page.InjTimeBox.Text, 0.0) + step;
  const std::string oldText = page.InjTimeBox.Text;
  ShiftBrowsedCurve(a, -step);
  WriteTimeBox(page.InjTimeBox, time);
  // The counter changes the box's text: an undo step of the box.
  RecordEditStep(a, "InjTimeBox", PageId::Align, page.InjTimeBox.Text, oldText, StageAlign);
  SetHandTime(a, time);
}

void SingleCheckClick(Analysis& a) {
  if (a.UpdatingControls) return;
  a.RefreshActivePage();
}

// With all curves shown, a valid c browses that curve alone. A double click while one curve is
// browsed, or off the curves, returns to all of them.
void AlignPlotDoubleClick(Analysis& a, int c) {
  AlignPage& page = a.Page.Align;
  const bool updating = a.UpdatingControls;
  a.UpdatingControls = true;
  if (!page.SingleCheck.Checked && c >= 0 && c < a.Store.Slot(StageAlign).CurveCount) {
    page.SingleCheck.Checked = true;
    page.AlignUpDown.Position = c;
    ShowBrowsedCurve(a);
  } else {
    page.SingleCheck.Checked = false;
  }
  a.UpdatingControls = updating;
  a.RefreshActivePage();
}

}  // namespace delvorin
