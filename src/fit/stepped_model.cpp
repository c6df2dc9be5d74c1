/*
 * Evaluates the binding models across a single-cycle curve's injection steps. PrepareStepped
 * orders and trims the schedule and lays out association and dissociation phases, all shifted by
 * the curve's start. It then advances the dual-number state across each phase boundary once.
 * SteppedValueAt and SteppedGradientAt find a sample's phase by binary search and advance only
 * from that phase's stored start state. MakeSteppedDescriptions copies each stepped model's
 * description with these entry points, and SteppedDescription builds them once into a static
 * table. InjectionEnd and LastStepRecord read the same ordered steps with the same start offset.
 */
#include "fit/stepped_model.h"

#include <algorithm>
#include <cmath>

#include "fit/kinetic_model.h"
#include "fit/model_description.h"
#include "fit/stepped_phases.h"

namespace delvorin {
namespace {

// The blocks each model differentiates its state by, in dual slot order.
std::array<int, kDualSlots> SlotBlocks(int32_t model) {
  // Slot i here is the dual slot that PrepareStepped gives this block with Dual::Variable, so the
  // order must match the model's derivative slots. A -1 slot stays unused, and unknown models get
  // no differentiated parameters.
  switch (model) {
    case ModelBinding:
      return {BlockKa, BlockKd, BlockRmax, -1, -1, -1};
    case ModelMassTransport:
      return {BlockKm, BlockKa, BlockKd, BlockRmax, -1, -1};
    case ModelTwoSite:
      return {BlockKa, BlockKd, BlockRmax, BlockKa2, BlockKd2, BlockRmax2};
    case ModelTwoState:
      return {BlockKa, BlockKd, BlockKf, BlockKr, BlockRmax, -1};
    default:
      return {-1, -1, -1, -1, -1, -1};
  }
}

// The steps in time order, those that do not last left out, each ending at the latest where
// the next begins.
int OrderedSteps(const StepSchedule& schedule, std::array<InjectionStep, kMaxSteps>& steps) {
  int n = 0;
  // Count is clamped to kMaxSteps so the array is never overrun. Steps with non-finite times, or
  // with zero or negative length, are dropped.
  for (int i = 0; i < std::min(schedule.Count, kMaxSteps); ++i) {
    const InjectionStep& s = schedule.Steps[static_cast<size_t>(i)];
    if (std::isfinite(s.Start) && std::isfinite(s.End) && s.End > s.Start)
      steps[static_cast<size_t>(n++)] = s;
  }
  // stable_sort keeps the schedule order among steps that begin at the same time.
  std::stable_sort(
      steps.begin(), steps.begin() + n,
      [](const InjectionStep& a, const InjectionStep& b) { return a.Start < b.Start; });
  // Clipping each end to the next start keeps the steps from overlapping. For example, steps (10,
  // 70) and (60, 120) become (10, 60) and (60, 120). The last step keeps its own end.
  for (int i = 0; i + 1 < n; ++i) {
    InjectionStep& s = steps[static_cast<size_t>(i)];
    s.End = std::min(s.End, steps[static_cast<size_t>(i + 1)].Start);
  }
  return n;
}

// The phase that time t lies in, or -1 before the first.
int PhaseAt(const SteppedTerms& s, double t) {
  const double* from = s.From.data();
  // lower_bound returns the first From not below t, so a t equal to From[p] counts in phase p-1,
  // matching (From[p], From[p+1]]. For example, with From = {100, 160}: t = 100 gives -1, t = 130
  // gives phase 0, and t = 200 gives phase 1, since the last phase runs on without end.
  return static_cast<int>(std::lower_bound(from, from + s.PhaseCount, t) - from) - 1;
}

// The block of the bulk jump during phase p, or -1 between the steps.
int JumpBlockOf(const SteppedTerms& s, int p) {
  // Dissociation phases carry StepOf -1, so they add no jump.
  const int step = s.StepOf[static_cast<size_t>(p)];
  if (step < 0) return -1;
  return s.JumpPerStep ? StepJumpBlock(step) : BlockJump;
}

// A sample's phase and its state there. With Phase -1 the State stays zero, meaning nothing is
// bound.
struct PointState {
  int Phase = -1;
  SteppedState State{};
};

PointState StateAt(const SteppedTerms& s, double t, bool& wFailed) {
  PointState point;
  point.Phase = PhaseAt(s, t);
  if (point.Phase < 0) return point;
  const auto p = static_cast<size_t>(point.Phase);
  // Advances from the state stored at the phase's start by the time elapsed since From[p]. wFailed
  // is set if the Lambert W evaluation fails.
  point.State = AdvancePhase(s.Model, s.P, s.Conc[p], s.Start[p], t - s.From[p], wFailed);
  return point;
}

double SteppedValueAt(const ModelTerms& terms, double t, bool& wFailed) {
  const SteppedTerms* s = terms.Stepped.get();
  if (s == nullptr) return 0;
  // Without prepared terms the curve reads 0. A failure already met during preparation is reported
  // again at every sample.
  if (s->WFailed) wFailed = true;
  const PointState point = StateAt(*s, t, wFailed);
  if (point.Phase < 0) return 0;
  const int jump = JumpBlockOf(*s, point.Phase);
  return ResponseOf(s->Model, point.State).V + (jump >= 0 ? terms.V[static_cast<size_t>(jump)] : 0);
}

void SteppedGradientAt(const ModelTerms& terms, double t, double& value,
                       std::array<double, kBlockCount>& d) {
  // Only the blocks this model moves are written in d; every other entry keeps what the caller put
  // there.
  value = 0;
  const SteppedTerms* s = terms.Stepped.get();
  if (s == nullptr) return;
  // The gradient entry point has no failure output, so any W failure stays local here.
  bool wFailed = false;
  const PointState point = StateAt(*s, t, wFailed);
  if (point.Phase < 0) return;
  const auto p = static_cast<size_t>(point.Phase);
  const Dual response = ResponseOf(s->Model, point.State);
  const int jump = JumpBlockOf(*s, point.Phase);
  value = response.V + (jump >= 0 ? terms.V[static_cast<size_t>(jump)] : 0);
  // Scatters each used dual slot's derivative into its block's entry.
  for (int i = 0; i < kDualSlots; ++i) {
    const int block = s->SlotBlock[static_cast<size_t>(i)];
    if (block >= 0) d[static_cast<size_t>(block)] = response.D[static_cast<size_t>(i)];
  }
  // Every step time moves with the start: the curve moves along the time axis.
  d[BlockStart] = -ResponseRate(s->Model, s->P, s->Conc[p], point.State);
  // The jump is added as it is, so its derivative is 1.
  if (jump >= 0) d[static_cast<size_t>(jump)] = 1;
}

std::array<KineticModelDescription, kMaxModelNumber + 1> MakeSteppedDescriptions() {
  // Models without a stepped form keep a value-initialised entry.
  std::array<KineticModelDescription, kMaxModelNumber + 1> table{};
  for (int n = 0; n <= kMaxModelNumber; ++n) {
    const KineticModelDescription* base = FindKineticModel(n);
    if (base == nullptr || !HasSteppedForm(n)) continue;
    KineticModelDescription& d = table[static_cast<size_t>(n)];
    d = *base;
    d.Path = EvaluationPath::Exact;
    // Prepare is cleared because stepped terms need a schedule, which PrepareStepped takes as a
    // separate input.
    d.Prepare = nullptr;
    d.ValueAt = SteppedValueAt;
    d.GradientAt = SteppedGradientAt;
    // A model's own lanes know one injection only: a stepped curve goes one time at a time.
    d.ValuesAt4 = nullptr;
    d.GradientsAt4 = nullptr;
  }
  return table;
}

}  // namespace

bool HasSteppedForm(int32_t modelType) {
  // Covers every model number from ModelBinding to ModelTwoState inclusive, the same models that
  // AdvancePhase and SlotBlocks handle by name.
  return modelType >= ModelBinding && modelType <= ModelTwoState;
}

const KineticModelDescription* SteppedDescription(int32_t modelType) {
  // A function-local static, so the table is built once, on first call.
  static const std::array<KineticModelDescription, kMaxModelNumber + 1> table =
      MakeSteppedDescriptions();
  // These are the same two checks that leave an entry empty in MakeSteppedDescriptions, so a
  // returned pointer always refers to a filled entry.
  if (!HasSteppedForm(modelType) || FindKineticModel(modelType) == nullptr) return nullptr;
  return &table[static_cast<size_t>(modelType)];
}

double InjectionEnd(const TCurveKinetics& record, const StepSchedule* schedule) {
  // Without a schedule, for a model with no stepped form, or with no usable step, the record's own
  // BlockStop is returned.
  if (schedule == nullptr || !HasSteppedForm(record.ModelType)) return record.Value(BlockStop);
  std::array<InjectionStep, kMaxSteps> steps{};
  const int n = OrderedSteps(*schedule, steps);
  if (n == 0) return record.Value(BlockStop);
  // The last step's end, shifted by the start offset. For example, with start 105 and steps
  // running from 100 to 700, the result is 705.
  return steps[static_cast<size_t>(n - 1)].End + record.Value(BlockStart) - steps[0].Start;
}

TCurveKinetics LastStepRecord(const TCurveKinetics& record, const StepSchedule& schedule) {
  TCurveKinetics last = record;
  std::array<InjectionStep, kMaxSteps> steps{};
  const int n = OrderedSteps(schedule, steps);
  if (n == 0) return last;
  // This is the same common offset PrepareStepped uses, so these times match where the stepped
  // curve places the last step.
  const double offset = record.Value(BlockStart) - steps[0].Start;
  const InjectionStep& step = steps[static_cast<size_t>(n - 1)];
  last.Block(BlockStart).Value = step.Start + offset;
  last.Block(BlockStop).Value = step.End + offset;
  // A non-finite step concentration leaves the record's own concentration in place.
  if (std::isfinite(step.Concentration)) last.Block(BlockConc).Value = step.Concentration;
  return last;
}

std::shared_ptr<const SteppedTerms> PrepareStepped(const ModelTerms& terms,
                                                   const StepSchedule& schedule) {
  auto s = std::make_shared<SteppedTerms>();
  s->Model = terms.Model;
  s->SlotBlock = SlotBlocks(terms.Model);
  for (int b = 0; b < kBlockCount; ++b)
    s->P[static_cast<size_t>(b)] = terms.V[static_cast<size_t>(b)];
  // P holds every block's value, but only slot blocks become dual variables, so derivatives are
  // carried for them alone.
  for (int i = 0; i < kDualSlots; ++i) {
    const int block = s->SlotBlock[static_cast<size_t>(i)];
    if (block >= 0)
      s->P[static_cast<size_t>(block)] = Dual::Variable(terms.V[static_cast<size_t>(block)], i);
  }
  std::array<InjectionStep, kMaxSteps> steps{};
  const int n = OrderedSteps(schedule, steps);
  // With no usable steps there are zero phases, so every sample evaluates to 0.
  if (n == 0) return s;
  const double offset = terms.V[BlockStart] - steps[0].Start;
  s->JumpPerStep = schedule.JumpPerStep;
  // Appends one phase. A negative or non-finite concentration becomes 0, which makes the phase a
  // dissociation.
  const auto add = [&](double from, double conc, int step) {
    const auto p = static_cast<size_t>(s->PhaseCount++);
    s->From[p] = from + offset;
    s->Conc[p] = std::isfinite(conc) && conc > 0 ? conc : 0;
    s->StepOf[p] = static_cast<int8_t>(step);
  };
  for (int i = 0; i < n; ++i) {
    const InjectionStep& step = steps[static_cast<size_t>(i)];
    add(step.Start, step.Concentration, i);
    // A dissociation follows a step only when there is a gap before the next step, and always
    // after the last step. Back-to-back steps chain directly, so there are at most 2n phases,
    // within kMaxPhases. For example, steps (0, 60) and (60, 120) give phases from 0 (step 0), 60
    // (step 1) and 120 (dissociation).
    if (i + 1 == n || step.End < steps[static_cast<size_t>(i + 1)].Start) add(step.End, 0, -1);
  }
  // Each phase starts from the state the one before it left.
  for (int p = 1; p < s->PhaseCount; ++p) {
    // Start[0] stays zero because nothing is bound before the first step. Each later boundary
    // state is computed here once, so a sample costs a single phase advance.
    const auto q = static_cast<size_t>(p - 1);
    s->Start[static_cast<size_t>(p)] = AdvancePhase(s->Model, s->P, s->Conc[q], s->Start[q],
                                                    s->From[q + 1] - s->From[q], s->WFailed);
  }
  return s;
}

}  // namespace delvorin
