/*
 * Subtracts buffer-injection blanks from the curves of the stage's input slot and keeps the Blank
 * page's warning and graph styles in step. ReadRoles sorts each input curve by its concentration
 * and its raw curve's BlankRemoved flag into sample, active blank, removed blank or dropped.
 * BlankStage then writes one output curve per sample and active blank: the curve minus either the
 * nearest active blank of its flow cell or the mean of all of them. "Remove" and "Add" flip
 * BlankRemoved and rerun the pipeline from this stage.
 */
#include "core/stages/blank.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/analysis.h"
#include "core/curve_halves.h"
#include "core/curve_interpolation.h"
#include "core/cut_stage.h"
#include "core/pipeline_steps.h"
#include "core/scheme.h"
#include "core/selectors.h"
#include "core/stages/stage_support.h"

namespace delvorin {

namespace {

enum class Role { Sample, ActiveBlank, RemovedBlank, Dropped };

// The roles and flowCells vectors run in parallel by input position. samples + activeBlanks is the
// number of output curves.
struct InputCurves {
  int slot = 0;
  std::vector<Role> roles;  // by position in the input slot
  std::vector<int> flowCells;
  int samples = 0;
  int activeBlanks = 0;
};

InputCurves ReadRoles(Analysis& a) {
  InputCurves in;
  in.slot = a.Store.FindInputStage(StageBlank);
  const StageBuffer& slot = a.Store.Slot(in.slot);
  for (int c = 0; c < slot.CurveCount; ++c) {
    // The removal flag and flow cell are looked up by raw curve, so a removal stays with the
    // loaded curve whatever its position in this slot.
    const int r = slot.RawCurve[static_cast<size_t>(c)];
    const double conc = ConcentrationOfCurve(a, r);
    Role role = Role::Dropped;
    // A concentration above 0 is a sample and exactly 0 a blank. Anything else, a negative value
    // or NaN (both tests fail), drops the curve.
    if (conc > 0)
      role = Role::Sample;
    else if (conc == 0)
      role = a.Store.Info().BlankRemoved[static_cast<size_t>(r)] ? Role::RemovedBlank
                                                                 : Role::ActiveBlank;
    in.roles.push_back(role);
    in.flowCells.push_back(a.Store.Info().FlowCell[static_cast<size_t>(r)]);
    in.samples += role == Role::Sample;
    in.activeBlanks += role == Role::ActiveBlank;
  }
  return in;
}

void ShowWarning(Analysis& a, const char* text) {
  EditBox& label = a.Page.Blank.BlankWarningLabel;
  label.Text = text ? text : "";
  label.Visible = text != nullptr;
}

// The active blank of the flow cell nearest to position i in the run; the earlier one of
// two at the same distance. -1 when the flow cell has none.
int ClosestBlank(const InputCurves& in, int i) {
  int best = -1;
  for (size_t q = 0; q < in.roles.size(); ++q) {
    if (in.roles[q] != Role::ActiveBlank || in.flowCells[q] != in.flowCells[static_cast<size_t>(i)])
      continue;
    const int distance = std::abs(static_cast<int>(q) - i);
    if (best < 0 || distance < std::abs(best - i)) best = static_cast<int>(q);
  }
  return best;
}

// Writes output curve g as input curve i minus the point-by-point mean of the active blanks of i's
// flow cell, each interpolated at i's times. Example: blanks reading 3 and 5 where the sample
// reads 10 give 10 - (3 + 5) / 2 = 6. With no blank in that flow cell the copy stays unchanged.
void AverageBlanks(CurveStore& store, const InputCurves& in, int i, int g) {
  const int b = in.slot;
  const StageBuffer& input = store.Slot(b);
  StageBuffer& out = store.Slot(StageBlank);
  std::vector<CurveInterpolator> blanks;
  for (size_t q = 0; q < in.roles.size(); ++q)
    if (in.roles[q] == Role::ActiveBlank && in.flowCells[q] == in.flowCells[static_cast<size_t>(i)])
      blanks.emplace_back(store, b, static_cast<int>(q));
  // The copy keeps x and y as they are. m is the number of points written, and only those are
  // subtracted.
  const int m = CopyCurvePoints(input, i, out, g, kDropLevelBlankAverage,
                                [](double x, double y, double& ox, double& oy) {
                                  ox = x;
                                  oy = y;
                                });
  if (blanks.empty()) return;
  // The blanks' values at the copied times, summed blank by blank, a block at a time.
  const auto x = std::as_const(out).X(g).first(static_cast<size_t>(m));
  const auto y = out.Y(g).first(static_cast<size_t>(m));
  const auto count = static_cast<double>(blanks.size());
  // Fixed blocks bound the scratch space at any curve length: 600 points go as blocks of 256, 256
  // and 88.
  std::array<double, 256> sum;
  std::array<double, 256> values;
  for (size_t j = 0; j < y.size(); j += sum.size()) {
    const size_t block = std::min(sum.size(), y.size() - j);
    sum.fill(0.0);
    for (CurveInterpolator& blank : blanks) {
      blank.Values(x.subspan(j, block), values);
      for (size_t v = 0; v < block; ++v) sum[v] += values[v];
    }
    for (size_t v = 0; v < block; ++v) y[j + v] = y[j + v] - sum[v] / count;
  }
}

void BlankStage(Analysis& a) {
  if (!StageIsOn(a.Store, StageBlank, a.Switch.Blank)) return;
  const InputCurves in = ReadRoles(a);
  if (in.roles.empty()) return;
  CurveStore& store = a.Store;
  // Removed blanks and dropped curves get no output. Example: Sample, RemovedBlank, ActiveBlank,
  // Dropped, Sample give r = 3, written as outputs 0, 1 and 2 from inputs 0, 2 and 4.
  const int r = in.samples + in.activeBlanks;
  // Without samples or blanks the stage writes nothing and later stages read its input.
  if (r == 0 || in.activeBlanks == r) {
    ShowWarning(a, "No samples found. All calculated concentrations are zero");
    store.FreeStagesFrom(StageBlank);
    return;
  }
  if (in.activeBlanks == 0) {
    ShowWarning(a, "No blanks found. All concentrations are geater than zero.");
    store.FreeStagesFrom(StageBlank);
    return;
  }
  ShowWarning(a, nullptr);
  if (!PrepareSlot(store, StageBlank, r, store.Slot(in.slot).Capacity))
    throw std::runtime_error("no slot for the blanked curves");
  const bool closest = a.Page.Blank.BlankClosestButton.Checked;
  // Under Average, the scan uses the same drop level that AverageBlanks passes to CopyCurvePoints.
  const InputPoints scan = ScanInputPoints(
      store.Slot(in.slot), closest ? DropLevelAfterInput(in.slot) : kDropLevelBlankAverage);
  store.FollowIndicesKnown(StageBlank, in.slot, scan.KeepsAll);
  // Each output curve's input curve and, with "Closest", its blank, all found before any
  // is written.
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(static_cast<size_t>(r));
  for (int i = 0; i < static_cast<int>(in.roles.size()); ++i) {
    const Role role = in.roles[static_cast<size_t>(i)];
    if (role != Role::Sample && role != Role::ActiveBlank) continue;
    // An active blank is paired too. Under Closest its nearest blank is itself at distance 0, so
    // it becomes zero. Under Average it loses the mean that includes it.
    const int blank = closest ? ClosestBlank(in, i) : -1;
    if (closest && blank < 0) {
      a.host().Message("Failed to find blank", "Nasty Error", Icon::None);
      a.host().SetBusyPointer(0);
      // A half-written slot must not reach the later stages.
      store.FreeStagesFrom(StageBlank);
      return;
    }
    pairs.emplace_back(i, blank);
  }
  // The subtractions keep the times, and the flag words as they are with "Closest" (the
  // average clears the marks): while no point is dropped the slot reads its input's rows.
  std::vector<int32_t> from;
  from.reserve(pairs.size());
  for (const auto& [i, blank] : pairs) from.push_back(i);
  store.ShareRows(StageBlank, in.slot, from,
                  {.Times = scan.KeepsAll, .Flags = closest ? scan.KeepsAll : scan.Unmarked});
  const int count = static_cast<int>(pairs.size());
  // Each call covers output curves lo to hi - 1. Every g writes only its own output curve, and
  // pairs is only read.
  ForCurveHalves(count, SlotPoints(store.Slot(in.slot)), [&](int lo, int hi) {
    for (int g = lo; g < hi; ++g) {
      const auto [i, blank] = pairs[static_cast<size_t>(g)];
      if (closest)
        store.CopySubtractCurve(StageBlank, g, in.slot, blank, in.slot, i);
      else
        AverageBlanks(store, in, i, g);
    }
  });
  if (a.Tools.DespikeChecked) Despike(store.Slot(StageBlank));
}

class BlankStep final : public PipelineStep {
 public:
  void Run(Analysis& a) override { BlankStage(a); }
  std::string_view FailureMessage() const override { return StageFailureMessage(StageBlank); }
  // Leaves only None checked, then runs the None click, which switches the stage off, frees this
  // slot and the later ones, and reruns the pipeline when data is loaded.
  void TurnOff(Analysis& a) override {
    BlankPage& page = a.Page.Blank;
    page.BlankClosestButton.Checked = page.BlankAverageButton.Checked = false;
    page.BlankNoneButton.Checked = true;
    BlankNoneButtonClick(a);
    a.Switch.Blank = false;
  }
};

// chosen indexes the input slot. -1 (all curves shown) or any other out-of-range index gets a
// message and changes nothing. Otherwise removed (1 or 0) is stored on the raw curve, and the
// rerun reclassifies it.
void ChangeBlank(Analysis& a, int chosen, int removed, const char* caption) {
  if (!a.DataLoaded) return;
  const StageBuffer& in = a.Store.Slot(a.Store.FindInputStage(StageBlank));
  if (chosen < 0 || chosen >= in.CurveCount) {
    a.host().Message("Select (double-click) a curve in the graph on the left", caption, Icon::None);
    return;
  }
  a.Store.Info().BlankRemoved[static_cast<size_t>(in.RawCurve[static_cast<size_t>(chosen)])] =
      removed;
  a.RunPipelineAndShow(StageBlank);
}

}  // namespace

std::unique_ptr<PipelineStep> MakeBlankStep() {
  return std::make_unique<BlankStep>();
}

void BlankNoneButtonClick(Analysis& a) {
  const bool none = a.Page.Blank.BlankNoneButton.Checked;
  // Under None, the slots from this stage on are freed at once, so no blanked curves from an
  // earlier run remain. The rerun is skipped without data or while controls are being set.
  a.Switch.Blank = !none;
  if (none) a.Store.FreeStagesFrom(StageBlank);
  a.host().ToolStateChanged();
  if (!a.DataLoaded || a.UpdatingControls) return;
  a.RunPipelineAndShow(StageBlank);
}

void RemoveButtonClick(Analysis& a, int chosen) {
  ChangeBlank(a, chosen, 1, "Remove Error");
}

void AddButtonClick(Analysis& a, int chosen) {
  ChangeBlank(a, chosen, 0, "Add Error");
}

// Style 1 marks a shown active blank and 3 a shown removed blank. Everything else is
// CurveNotShown, and so is any curve of the reference flow cell or outside the chosen one, where
// chosenCell 0 means all. Samples count for the warning wherever they lie; blanks count only when
// shown.
void BlankPageShow(Analysis& a) {
  if (!a.DataLoaded) return;
  const InputCurves in = ReadRoles(a);
  const StageBuffer& slot = a.Store.Slot(in.slot);
  std::vector<int>& style = a.Store.Info().BlankStyle;
  const int reference = ReferenceFlowCell(a);
  const int chosenCell = a.FcListBox.ItemIndex;
  bool anySample = false;
  bool anyBlank = false;
  for (int c = 0; c < slot.CurveCount && static_cast<size_t>(c) < style.size(); ++c) {
    const auto cc = static_cast<size_t>(c);
    const int fc = in.flowCells[cc];
    const bool shown = (chosenCell == 0 || fc == chosenCell) && fc != reference;
    const Role role = in.roles[cc];
    anySample = anySample || role == Role::Sample;
    int value = CurveNotShown;
    if (shown && role == Role::ActiveBlank) value = 1;
    if (shown && role == Role::RemovedBlank) value = 3;
    anyBlank = anyBlank || value != CurveNotShown;
    style[cc] = value;
  }
  if (!anySample && !anyBlank)
    ShowWarning(a, "No samples or blanks found. Check entries on Data page.");
  else if (!anySample)
    ShowWarning(a,
                "No samples found. All calculated concentrations are zero. Check entries on "
                "Data page.");
  else if (!anyBlank)
    ShowWarning(a, "No blanks found. Check entries on Data page.");
  else
    ShowWarning(a, nullptr);
}

}  // namespace delvorin
