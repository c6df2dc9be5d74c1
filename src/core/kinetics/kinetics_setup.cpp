#include "core/kinetics/kinetics_setup.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <utility>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/kinetics/kinetics_steps.h"
#include "core/kinetics/kinetics_support.h"
#include "core/undo/undo_recording.h"
#include "fit/model_description.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// Linked across an analyte's curves by default: the original models' rates and capacity on
// every record (as the method file has always held them), a later model's row constants on
// the records of that model only, so that the records of the original models stay as they
// were.
bool LinkedByDefault(const TCurveKinetics& r, int block) {
  if (block < kOriginalBlockCount) return true;
  const KineticModelDescription* model = ModelOf(r);
  return model != nullptr && model->Has(block);
}

// A shared injection time written into a curve's block: the value, its text, no sd.
void SetTime(ParameterBlock& block, double value) {
  block.Value = value;
  block.Sd = 0;
  block.Ci = {};
  SetBlockValueText(block);
}

// The start or end block of a curve following the shared time of its flow cell (forAll), or
// keeping its own time.
void ShareTime(ParameterBlock& block, bool forAll, double value, bool fit, int leader, int self) {
  if (forAll) {
    if (block.Value != value) SetTime(block, value);
    block.Fit = fit ? 1 : 0;
    block.Linked = 1;
    block.LinkTarget = leader;
  } else {
    block.Linked = 0;
    block.LinkTarget = self;
  }
}

// A single-cycle curve's injection runs from its first step's start to its last step's end:
// its start and end follow the steps, unless the start is fitted (a common time offset of
// the steps, which the fit keeps and its followers share) or the end is (it then stays where
// the fit left it).
// The earliest step start and the latest step end of a schedule that has steps.
std::pair<double, double> StepSpan(const StepSchedule& steps) {
  double first = steps.Steps[0].Start, last = steps.Steps[0].End;
  for (int i = 1; i < steps.Count; ++i) {
    const InjectionStep& step = steps.Steps[static_cast<size_t>(i)];
    if (step.Start < first) first = step.Start;
    if (step.End > last) last = step.End;
  }
  return {first, last};
}

// The injection end of a curve with steps: the last step's end, moved as far as a fitted
// start moved the first step's start.
double SteppedEnd(const StepSchedule& steps, const TCurveKinetics& r) {
  const auto [first, last] = StepSpan(steps);
  return last + r.Value(BlockStart) - first;
}

// A fitted start that follows another curve's is that curve's time offset from its first
// step applied to this curve's own first step (as the fit links them), so that each curve
// keeps its own schedule.
void FollowOffset(const Analysis& a, int curve, const StepSchedule& steps, ParameterBlock& start) {
  const std::vector<TCurveKinetics>& records = a.Store.Info().Kinetics;
  const int target = start.LinkTarget;
  if (start.Linked == 0 || target == curve || target < 0 ||
      static_cast<size_t>(target) >= records.size())
    return;
  const StepSchedule theirs = CurveStepSchedule(a, target);
  if (theirs.Empty()) return;
  const double value = records[static_cast<size_t>(target)].Value(BlockStart) +
                       steps.Steps[0].Start - theirs.Steps[0].Start;
  if (start.Value != value) SetTime(start, value);
}

void FollowSteps(const Analysis& a, int curve, TCurveKinetics& r) {
  const StepSchedule steps = CurveStepSchedule(a, curve);
  if (steps.Empty()) return;
  ParameterBlock& start = r.Block(BlockStart);
  const double first = StepSpan(steps).first;
  if (start.Fit == 0 && start.Value != first) SetTime(start, first);
  if (start.Fit != 0) FollowOffset(a, curve, steps, start);
  ParameterBlock& end = r.Block(BlockStop);
  const double shifted = SteppedEnd(steps, r);
  if (end.Fit == 0 && end.Value != shifted) SetTime(end, shifted);
}

// The bulk jumps of a single-cycle curve's later steps: with one jump per step (and a
// model that binds) each step's own is fitted, as the first step's, unless the user fixed
// or freed the jump on the Bulk RI tab, which every step's jump then follows; with one jump
// per curve, or without steps, they are fixed and play no part.
void ApplyStepJumpFlags(const Analysis& a, int curve, TCurveKinetics& r) {
  const StepSchedule steps = CurveStepSchedule(a, curve);
  const KineticModelDescription* model = ModelOf(r);
  const bool perStep = steps.JumpPerStep && !steps.Empty() && model != nullptr && model->Binds;
  ParameterBlock& jump = r.Block(BlockJump);
  if (perStep && !jump.FitSetByUser) jump.Fit = 1;
  for (int step = 1; step < kMaxSteps; ++step) {
    ParameterBlock& b = r.Block(StepJumpBlock(step));
    b.Fit = perStep && step < steps.Count ? jump.Fit : 0;
  }
}

// The fit flags of the model, leaving the flags the user chose with Fix and Float: a row
// constant of another model is fixed, the model's parameters take their defaults.
void ApplyModelFitFlags(TCurveKinetics& r, int model) {
  const KineticModelDescription* description = FindKineticModel(model);
  if (description == nullptr) return;
  for (int block : RowConstantBlocks())
    if (!description->Has(block) && !r.Block(block).FitSetByUser) r.Block(block).Fit = 0;
  for (const ModelParameter& p : description->Parameters) {
    ParameterBlock& b = r.Block(p.Block);
    switch (p.Fit) {
      case FitDefault::Free:
      case FitDefault::Fixed:
        if (!b.FitSetByUser) b.Fit = p.Fit == FitDefault::Free ? 1 : 0;
        break;
      case FitDefault::AlwaysFree:
        b.Fit = 1;
        b.Estimate = 1;
        break;
      case FitDefault::AlwaysFixed:
        b.Fit = 0;
        break;
      case FitDefault::Unused:
        b.Fit = 0;
        b.Estimate = 0;
        break;
      case FitDefault::Keep:
        break;
    }
  }
}

// Which injection time an edit changes.
enum class TimeEdge { Start, End };

// A new injection time v for the chosen flow cell: it becomes the flow cell's own time, and
// every flow cell whose times the user has not set follows it.
void ApplyTimeEdit(Analysis& a, TimeEdge edge, double v) {
  KineticsPage& page = a.Page.Kinetics;
  const int fc = a.Page.Kinetics.FlowCell();
  page.Settings(fc).OwnTimes = true;
  CurveInfo& info = a.Store.Info();
  const int block = edge == TimeEdge::Start ? BlockStart : BlockStop;
  for (int i = 1; i <= 4; ++i) {
    KineticsCellSettings& cell = page.Settings(i);
    if (cell.OwnTimes && i != fc) continue;
    (edge == TimeEdge::Start ? cell.CommonStart : cell.CommonEnd) = v;
    cell.FitDone = false;
    if (!(edge == TimeEdge::Start ? cell.StartForAll : cell.EndForAll)) continue;
    for (size_t c = 0; c < info.Kinetics.size(); ++c)
      if (FlowCellOf(info, static_cast<int>(c)) == i) SetTime(info.Kinetics[c].Block(block), v);
  }
  a.Tools.SaveMethodEnabled = true;
}

void TimeBoxChange(Analysis& a, TimeEdge edge) {
  if (a.UpdatingControls) return;
  KineticsPage& page = a.Page.Kinetics;
  const EditBox& box = edge == TimeEdge::Start ? page.StartKinBox : page.EndKinBox;
  ApplyTimeEdit(a, edge, ParseNumber(box.Text, 0));
  a.ScheduleRun(StageKinetics);
}

void TimeLineMoved(Analysis& a, TimeEdge edge, double t) {
  KineticsPage& page = a.Page.Kinetics;
  EditBox& box = edge == TimeEdge::Start ? page.StartKinBox : page.EndKinBox;
  const std::string oldText = box.Text;
  box.Text = KineticsTimeText(t);
  RecordEditStep(a, edge == TimeEdge::Start ? "StartKinBox" : "EndKinBox", PageId::Kinetics,
                 box.Text, oldText, StageKinetics);
  ApplyTimeEdit(a, edge, t);
  if (page.Settings(a.Page.Kinetics.FlowCell()).KineticModel != 0) a.ScheduleRun(StageKinetics);
}

void FixSelectedCells(Analysis& a, bool fix) {
  KineticsPage& page = a.Page.Kinetics;
  const int fc = a.Page.Kinetics.FlowCell();
  const int model = page.Settings(fc).KineticModel;
  CellTable& grid = page.KineticsGrid;
  CurveInfo& info = a.Store.Info();
  for (size_t c = 0; c < info.Kinetics.size(); ++c) {
    TCurveKinetics& r = info.Kinetics[c];
    if (FlowCellOf(info, static_cast<int>(c)) != fc || r.TableRow <= 0) continue;
    for (int col = 1; col < grid.ColCount(); ++col) {
      const int block = KineticsColumnBlock(model, col);
      if (block < 0 || !grid.Selected(col, r.TableRow)) continue;
      grid.SetFitFixed(col, r.TableRow, fix);
      r.Block(block).Fit = fix ? 0 : 1;
      r.Block(block).FitSetByUser = 1;
    }
  }
}

void SetLink(ParameterBlock& block, int target) {
  block.LinkTarget = target;
  block.LinkSetByUser = 1;
  block.Linked = target >= 0 ? 1 : 0;
}

}  // namespace

int KineticsColumnBlock(int model, int col) {
  const KineticModelDescription* description = FindKineticModel(model);
  if (description == nullptr || col < 1 || col > static_cast<int>(description->Columns.size()))
    return -1;
  return description->Columns[static_cast<size_t>(col - 1)];
}

namespace {

// The injection end of a single-cycle flow cell as its first curve with steps has it, where
// the fit's dissociation starts: the last step's end, or where a fitted end was left.
std::optional<std::string> SteppedEndText(const Analysis& a) {
  const int fc = a.Page.Kinetics.FlowCell();
  if (!a.Page.Kinetics.Settings(fc).Steps.SingleCycle) return std::nullopt;
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  const CurveInfo& info = a.Store.Info();
  for (int q = 0; slot.Allocated() && q < slot.CurveCount; ++q) {
    const int c = LoadedCurveAt(slot, info, q);
    if (c < 0 || FlowCellOf(info, c) != fc) continue;
    const TCurveKinetics& r = info.Kinetics[Index(c)];
    const StepSchedule steps = CurveStepSchedule(a, c);
    if (!HasModel(r) || steps.Empty()) continue;
    const ParameterBlock& end = r.Block(BlockStop);
    if (end.Fit != 0) return FormatCompactWithSd(end.Sd, end.Value);
    return KineticsTimeText(SteppedEnd(steps, r));
  }
  return std::nullopt;
}

}  // namespace

std::string KineticsTimeBoxText(const Analysis& a, bool start) {
  if (!start) {
    if (const std::optional<std::string> stepped = SteppedEndText(a)) return *stepped;
  }
  const KineticsCellSettings& cell = a.Page.Kinetics.Settings(a.Page.Kinetics.FlowCell());
  const bool fitted =
      start ? cell.StartForAll && cell.FitCommonStart : cell.EndForAll && cell.FitCommonEnd;
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  const CurveInfo& info = a.Store.Info();
  for (int q = 0; fitted && slot.Allocated() && q < slot.CurveCount; ++q) {
    const int c = LoadedCurveAt(slot, info, q);
    if (c < 0 || FlowCellOf(info, c) != a.Page.Kinetics.FlowCell() ||
        !HasModel(info.Kinetics[Index(c)]))
      continue;
    const ParameterBlock& b = info.Kinetics[Index(c)].Block(start ? BlockStart : BlockStop);
    return FormatCompactWithSd(b.Sd, b.Value);
  }
  return KineticsTimeText(start ? cell.CommonStart : cell.CommonEnd);
}

void ApplyKineticDefaults(Analysis& a) {
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  if (!slot.Allocated()) return;
  const KineticsPage& page = a.Page.Kinetics;
  CurveInfo& info = a.Store.Info();
  // The first modelled curve of each flow cell and analyte leads its group.
  std::map<std::pair<int, int>, int> leaders;
  for (int q = 0; q < slot.CurveCount; ++q) {
    const int c = LoadedCurveAt(slot, info, q);
    if (c < 0) continue;
    const int fc = FlowCellOf(info, c);
    if (fc < 1 || fc > 4) continue;
    const KineticsCellSettings& cell = page.Settings(fc);
    TCurveKinetics& r = info.Kinetics[Index(c)];
    r.ModelType = page.ShowZeroConc || ConcentrationOf(info, c) > 0 ? cell.KineticModel : 0;
    if (r.ModelType == ModelNone) continue;
    const int leader = leaders.try_emplace({fc, AnalyteOf(info, c)}, c).first->second;
    for (int block : RowConstantBlocks()) {
      if (!LinkedByDefault(r, block)) continue;
      ParameterBlock& b = r.Block(block);
      if (b.LinkSetByUser) continue;
      b.Linked = c == leader ? 0 : 1;
      if (c != leader) b.LinkTarget = leader;
    }
    ShareTime(r.Block(BlockStart), cell.StartForAll, cell.CommonStart, cell.FitCommonStart, leader,
              c);
    ShareTime(r.Block(BlockStop), cell.EndForAll, cell.CommonEnd, cell.FitCommonEnd, leader, c);
    ApplyModelFitFlags(r, r.ModelType);
    FollowSteps(a, c, r);
    ApplyStepJumpFlags(a, c, r);
  }
}

void ApplyCommonTimes(Analysis& a) {
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  if (!slot.Allocated()) return;
  const int fc = a.Page.Kinetics.FlowCell();
  const KineticsCellSettings& cell = a.Page.Kinetics.Settings(fc);
  CurveInfo& info = a.Store.Info();
  int first = -1;
  for (int q = 0; q < slot.CurveCount; ++q) {
    const int c = LoadedCurveAt(slot, info, q);
    if (c < 0 || FlowCellOf(info, c) != fc) continue;
    TCurveKinetics& r = info.Kinetics[Index(c)];
    const KineticModelDescription* model = ModelOf(r);
    if (model == nullptr) continue;
    if (first < 0) first = c;
    if (model->Binds)
      ShareTime(r.Block(BlockStart), cell.StartForAll, cell.CommonStart, cell.FitCommonStart, first,
                c);
    ShareTime(r.Block(BlockStop), cell.EndForAll, cell.CommonEnd, cell.FitCommonEnd, first, c);
    FollowSteps(a, c, r);
  }
}

void StartKinBoxChange(Analysis& a) {
  TimeBoxChange(a, TimeEdge::Start);
}

void EndKinBoxChange(Analysis& a) {
  TimeBoxChange(a, TimeEdge::End);
}

void KineticsStartLineMoved(Analysis& a, double t) {
  TimeLineMoved(a, TimeEdge::Start, t);
}

void KineticsEndLineMoved(Analysis& a, double t) {
  TimeLineMoved(a, TimeEdge::End, t);
}

void FixActionExecute(Analysis& a) {
  FixSelectedCells(a, true);
}

void FloatActionExecute(Analysis& a) {
  FixSelectedCells(a, false);
}

void LinkChanged(Analysis& a, int curve, int parameter, int target) {
  CurveInfo& info = a.Store.Info();
  const std::span<const int> constants = RowConstantBlocks();
  if (!IsLoadedCurve(info, curve) ||
      std::find(constants.begin(), constants.end(), parameter) == constants.end())
    return;
  // A target that is no loaded curve would make the fit read past the records.
  if (!IsLoadedCurve(info, target)) target = -1;
  TCurveKinetics& r = info.Kinetics[Index(curve)];
  SetLink(r.Block(parameter), target);
  // The row constants the model does not use follow the link of its first column, so that
  // the curve keeps sharing the row of the curve it follows under any model.
  const KineticModelDescription* model =
      FindKineticModel(a.Page.Kinetics.Settings(FlowCellOf(info, curve)).KineticModel);
  if (model == nullptr || model->Columns.empty() || parameter != model->Columns.front()) return;
  for (int block : constants)
    if (!model->Has(block) && LinkedByDefault(r, block)) SetLink(r.Block(block), target);
}

void HighlightKineticCurve(Analysis& a, int curve, bool on) {
  StageBuffer& slot = a.Store.Slot(StageKinetics);
  const CurveInfo& info = a.Store.Info();
  if (!slot.Allocated() || !IsLoadedCurve(info, curve)) return;
  if (FlowCellOf(info, curve) != a.Page.Kinetics.FlowCell() || !(ConcentrationOf(info, curve) > 0))
    return;
  const int selector = a.AnalyteListBox.ItemIndex;
  if (selector != 0 && selector != AnalyteOf(info, curve)) return;
  std::vector<uint32_t>& shown = a.Page.Kinetics.KineticsCurveFlags;
  for (int q = 0; q < slot.CurveCount; ++q) {
    if (slot.RawCurve[Index(q)] != curve) continue;
    slot.CurveFlags[Index(q)] = SetBits(slot.CurveFlags[Index(q)], CurveBold, on);
    if (Index(q) < shown.size())
      shown[Index(q)] =
          static_cast<uint32_t>(SetBits(static_cast<int32_t>(shown[Index(q)]), CurveBold, on));
  }
  a.host().RepaintGraphs();
}

}  // namespace delvorin
