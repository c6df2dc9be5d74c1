/*
 * Two pipeline stages with their page handlers. Zeroing subtracts from each curve its mean over a
 * start–stop window; cropping keeps the points inside a window, optionally replaced by the means
 * of fixed-width time bins. Each stage reads the slot returned by FindInputStage and writes its
 * own slot. The Make*Step factories wrap the stages as PipelineSteps whose TurnOff unticks the
 * page's switch through the same click handler. Check clicks record an undo step and rerun from
 * the stage, while box edits and line drags only schedule a run when the switch is ticked.
 */
#include "core/stages/zero_crop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/analysis.h"
#include "core/curve_halves.h"
#include "core/pipeline_steps.h"
#include "core/stages/stage_support.h"
#include "core/stages/time_box_edits.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

void ZeroStage(Analysis& a) {
  if (!StageIsOn(a.Store, StageZero, a.Switch.Zero)) return;
  CurveStore& store = a.Store;
  const int b = store.FindInputStage(StageZero);
  if (!PrepareSlotLike(store, StageZero, b))
    throw std::runtime_error("no slot for the zeroed curves");
  const auto [first, last] = store.StageTimeRange(b);
  // The range ends are ParseNumber's fallbacks for the boxes, so the window defaults to the
  // input's whole time range.
  const double start = ParseNumber(a.Page.Zero.StartZeroBox.Text, first);
  const double stop = ParseNumber(a.Page.Zero.StopZeroBox.Text, last);
  // Zeroing changes the responses alone: the times, indices and (no mark to clear) point
  // flags are the input's.
  const InputPoints scan = ScanInputPoints(store.Slot(b), kDropLevelZero);
  store.ShareTables(StageZero, b, scan.KeepsAll, false, scan.KeepsAll, scan.Unmarked);
  const StageBuffer& in = store.Slot(b);
  StageBuffer& out = store.Slot(StageZero);
  // Curves are handed out in ranges [lo, hi); each curve's baseline and copy touch only that
  // curve's points.
  ForCurveHalves(in.CurveCount, SlotPoints(in), [&](int lo, int hi) {
    for (int c = lo; c < hi; ++c) {
      // Every point of the window counts, hidden or not: the baseline is the curve's own.
      int n = 0;
      const double baseline = store.WindowMean(b, c, start, stop, n);
      CopyCurvePoints(
          in, c, out, c, kDropLevelZero,
          [baseline](double x, double y, double& ox, double& oy) {
            ox = x;
            // Only y moves: a curve lying at 3 across the window reads 0 there afterwards.
            oy = y - baseline;
          },
          kSlotPointMarks, scan.KeepsAll);
    }
  });
}

// Walks the points of curve i that the crop keeps and hands each output point to emit(x,
// y, source index): every eligible point, or with w > 0 the means of the time bins
// (j w, (j + 1) w]. A point is eligible when it is not hidden here and lies at or after
// start; the walk ends at the first eligible point after stop.
template <typename Emit>
void CropCurve(const StageBuffer& in, int i, double start, double stop, double w, Emit emit) {
  const auto x = in.X(i);
  const auto y = in.Y(i);
  const auto flags = in.PointFlags(i);
  const int n = in.PointCount[static_cast<size_t>(i)];
  const bool average = w > 0;
  // The first bin edge is the multiple of w above start: start 7 and w 5 give edge 10, so the
  // first bin is (5, 10].
  double edge = average ? w + std::floor(start / w) * w : 0.0;
  double sumX = 0, sumY = 0;
  int count = 0;
  for (int j = 0; j < n; ++j) {
    const auto jj = static_cast<size_t>(j);
    // Points hidden at crop level or deeper, and points before start, are skipped without ending
    // the walk.
    if (HideLevel(flags[jj]) >= kDropLevelCrop || x[jj] < start) continue;
    if (x[jj] > stop) break;
    if (!average) {
      emit(x[jj], y[jj], j);
      continue;
    }
    if (x[jj] > edge) {
      // A point past the edge closes the previous bin; that bin's mean is emitted with this
      // point's index as its source.
      if (count > 0) emit(sumX / count, sumY / count, j);
      sumX = x[jj];
      sumY = y[jj];
      count = 1;
      // The bin of this point, in one step however far it lies.
      const double steps = std::ceil((x[jj] - edge) / w);
      // Example: edge 10, w 5 and x 23 give steps 3 and edge 25, the bin (20, 25]; the comparison
      // keeps the edge at or above x if rounding falls short.
      const double next = edge + steps * w;
      edge = next >= x[jj] ? next : x[jj];
    } else {
      sumX += x[jj];
      sumY += y[jj];
      ++count;
    }
  }
  // The still-open last bin is emitted after the walk, with the curve's last index as its source.
  if (count > 0) emit(sumX / count, sumY / count, n - 1);
}

void CropStage(Analysis& a) {
  if (!StageIsOn(a.Store, StageCrop, a.Switch.Crop)) return;
  CurveStore& store = a.Store;
  store.FreeStagesFrom(StageCrop);
  const int b = store.FindInputStage(StageCrop);
  const CropPage& page = a.Page.Crop;
  const double start = ParseNumber(page.StartCropBox.Text, 0.0);
  const double stop = ParseNumber(page.StopCropBox.Text, 0.0);
  const double seconds = ParseNumber(page.CropSecondsBox.Text, 0.0);
  // Averaging needs both the check and a positive width; otherwise w is 0 and every eligible point
  // is kept as it is.
  const double w = page.CropAverageCheck.Checked && seconds > 0 ? seconds : 0.0;
  const StageBuffer& in = store.Slot(b);
  int longest = 0;
  for (int i = 0; i < in.CurveCount; ++i) {
    int count = 0;
    // This first pass only counts the output points, so the slot can be sized by the longest
    // cropped curve.
    CropCurve(in, i, start, stop, w, [&count](double, double, int) { ++count; });
    longest = std::max(longest, count);
  }
  // When no curve keeps two points, the user is told, the switch is unticked, and CropCheckClick
  // records that and reruns without the crop.
  if (longest < 2) {
    a.host().Message("Not enough points in selected region", "Crop Error", Icon::None);
    a.host().SetBusyPointer(0);
    a.Page.Crop.CropCheck.Checked = false;
    CropCheckClick(a);
    return;
  }
  if (!store.AllocateStage(StageCrop, in.CurveCount, longest))
    throw std::runtime_error("no slot for the cropped curves");
  StageBuffer& out = store.Slot(StageCrop);
  const StageBuffer& input = store.Slot(b);
  for (int i = 0; i < input.CurveCount; ++i) {
    const auto ii = static_cast<size_t>(i);
    auto ox = out.X(i);
    auto oy = out.Y(i);
    auto oflags = out.PointFlags(i);
    auto oraw = out.RawPointIndex(i);
    const auto iflags = input.PointFlags(i);
    const auto iraw = input.RawPointIndex(i);
    size_t m = 0;
    CropCurve(input, i, start, stop, w, [&](double x, double y, int source) {
      // This guard keeps writes within the slot's per-curve capacity, which the counting pass set.
      if (m >= ox.size()) return;
      const auto s = static_cast<size_t>(source);
      ox[m] = x;
      oy[m] = y;
      oraw[m] = iraw[s];
      // The slot's own marks are cleared; the other flags and the raw index come from the point
      // that emit named as the source.
      oflags[m] = iflags[s] & ~kSlotPointMarks;
      ++m;
    });
    out.PointCount[ii] = static_cast<int32_t>(m);
    out.RawCurve[ii] = input.RawCurve[ii];
    out.CurveFlags[ii] = input.CurveFlags[ii];
  }
}

class ZeroStep final : public PipelineStep {
 public:
  void Run(Analysis& a) override { ZeroStage(a); }
  std::string_view FailureMessage() const override { return StageFailureMessage(StageZero); }
  // Turning off goes through the click handler, so it is recorded and the chain is rerun as if the
  // user had unticked the switch.
  void TurnOff(Analysis& a) override {
    a.Page.Zero.ZeroCheck.Checked = false;
    ZeroCheckClick(a);
  }
};

class CropStep final : public PipelineStep {
 public:
  void Run(Analysis& a) override { CropStage(a); }
  std::string_view FailureMessage() const override { return StageFailureMessage(StageCrop); }
  void TurnOff(Analysis& a) override {
    a.Page.Crop.CropCheck.Checked = false;
    CropCheckClick(a);
  }
};

// Handlers act only when data is loaded and controls are not being updated by the program;
// otherwise a click only records the switch.
bool Acts(const Analysis& a) {
  return a.DataLoaded && !a.UpdatingControls;
}

}  // namespace

std::unique_ptr<PipelineStep> MakeZeroStep() {
  return std::make_unique<ZeroStep>();
}

std::unique_ptr<PipelineStep> MakeCropStep() {
  return std::make_unique<CropStep>();
}

void ZeroCheckClick(Analysis& a) {
  a.Switch.Zero = a.Page.Zero.ZeroCheck.Checked;
  RecordCheck(a, "ZeroCheck", a.Switch.Zero, StageZero);
  a.host().ToolStateChanged();
  if (!Acts(a)) return;
  // Unticking frees the zero stage and the stages after it before the rerun; ticking keeps them
  // for the run to refill.
  if (!a.Switch.Zero) a.Store.FreeStagesFrom(StageZero);
  a.RunPipelineAndShow(StageZero);
}

void StartZeroBoxChange(Analysis& a) {
  NumericBoxEdited(a);
  if (a.Page.Zero.ZeroCheck.Checked) a.ScheduleRun(StageZero);
}

void StopZeroBoxChange(Analysis& a) {
  StartZeroBoxChange(a);
}

void ZeroLineDragged(Analysis& a, bool startLine, double t) {
  ZeroPage& page = a.Page.Zero;
  TimeLineDragged(a, startLine ? page.StartZeroBox : page.StopZeroBox,
                  startLine ? "StartZeroBox" : "StopZeroBox", t, StageZero, page.ZeroCheck.Checked);
}

void CropCheckClick(Analysis& a) {
  a.Switch.Crop = a.Page.Crop.CropCheck.Checked;
  RecordCheck(a, "CropCheck", a.Switch.Crop, StageCrop);
  a.host().ToolStateChanged();
  if (!Acts(a)) return;
  a.Store.FreeStagesFrom(StageCrop);
  a.RunPipelineAndShow(StageCrop);
}

void CropAverageCheckClick(Analysis& a) {
  // The average switch matters only while crop is on, and it reruns at once instead of scheduling
  // a run.
  if (!Acts(a) || !a.Page.Crop.CropCheck.Checked) return;
  a.RunPipelineAndShow(StageCrop);
}

void StartCropBoxChange(Analysis& a) {
  NumericBoxEdited(a);
  if (a.Page.Crop.CropCheck.Checked) a.ScheduleRun(StageCrop);
}

void StopCropBoxChange(Analysis& a) {
  StartCropBoxChange(a);
}

void CropSecondsBoxChange(Analysis& a) {
  NumericBoxEdited(a);
  const CropPage& page = a.Page.Crop;
  // A bin width change reruns only when averaging is in use, since w is ignored otherwise.
  if (Acts(a) && page.CropCheck.Checked && page.CropAverageCheck.Checked) a.ScheduleRun(StageCrop);
}

void CropLineDragged(Analysis& a, bool startLine, double t) {
  CropPage& page = a.Page.Crop;
  TimeLineDragged(a, startLine ? page.StartCropBox : page.StopCropBox,
                  startLine ? "StartCropBox" : "StopCropBox", t, StageCrop, page.CropCheck.Checked);
}

}  // namespace delvorin
