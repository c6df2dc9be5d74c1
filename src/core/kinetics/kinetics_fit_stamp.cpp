#include "core/kinetics/kinetics_fit_stamp.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "core/analysis.h"
#include "core/kinetics/kinetics_intervals.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/kinetics/kinetics_steps.h"

namespace delvorin {

namespace {

// Where the processor kinds can be told apart at run time (GCC on x86-64 ELF, no address
// sanitizer), as fit/lane_clones.h builds its clones.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(__SANITIZE_ADDRESS__)
#define DELVORIN_WIDE_DIGEST 1
#else
#define DELVORIN_WIDE_DIGEST 0
#endif

constexpr uint64_t kDigestPrime = 0x100000001b3ULL;

#if DELVORIN_WIDE_DIGEST
using Words8 = uint64_t __attribute__((vector_size(64)));

// Eight lanes' steps over v[0 .. 8 blocks), lane l taking v[8 i + l] in turn: the steps of
// the lanes one word at a time, in one 512-bit register (one multiply for the eight).
__attribute__((target("avx512dq"))) void StepEightLanes(uint64_t* lanes, const double* v,
                                                        size_t blocks) {
  Words8 h;
  std::memcpy(&h, lanes, sizeof h);
  for (size_t b = 0; b < blocks; ++b) {
    Words8 w;
    std::memcpy(&w, v + 8 * b, sizeof w);
    h = (h ^ w) * kDigestPrime;
    h = h ^ (h >> 32);
  }
  std::memcpy(lanes, &h, sizeof h);
}
#endif

// The eight lanes' steps over the whole blocks of v where the processor has 512-bit
// registers with 64-bit multiplies; the words taken (none elsewhere).
size_t StepLanesWide(uint64_t* lanes, std::span<const double> v) {
#if DELVORIN_WIDE_DIGEST
  if (__builtin_cpu_supports("avx512dq")) {
    StepEightLanes(lanes, v.data(), v.size() / 8);
    return v.size() / 8 * 8;
  }
#endif
  (void)lanes;
  (void)v;
  return 0;
}

// FNV-1a over 64-bit words, each step folding the high half of the state into the low one:
// the digest only has to tell two inputs apart, not resist an adversary. Every step is a
// bijection of the state, so a change in any one word always changes the digest. Long runs
// of numbers (the curves' points) go through eight states side by side, each a named
// register the processor overlaps with the others (a loop over an array of them kept the
// array in memory, a store and a load in every step's chain), or, where the processor has
// 512-bit registers with 64-bit multiplies, as the eight lanes of one register (the same
// steps, so the same digest); the lanes are then folded into the one.
class Digest {
 public:
  void Int(int64_t v) { Word(static_cast<uint64_t>(v)); }
  void Real(double v) { Word(Bits(v)); }
  void Reals(std::span<const double> v) {
    constexpr size_t kLanes = 8;
    uint64_t lanes[kLanes];
    for (size_t l = 0; l < kLanes; ++l) lanes[l] = hash_ ^ (l * kPrime);
    size_t i = StepLanesWide(lanes, v);
    for (; i + kLanes <= v.size(); i += kLanes)
      StepLanes(lanes, v.data() + i, std::make_index_sequence<kLanes>());
    for (const uint64_t lane : lanes) Word(lane);
    for (; i < v.size(); ++i) Real(v[i]);
  }
  uint64_t Value() const { return hash_ == 0 ? 1 : hash_; }

 private:
  static constexpr uint64_t kPrime = kDigestPrime;
  static uint64_t Bits(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
  }
  static uint64_t Step(uint64_t h, uint64_t w) {
    h = (h ^ w) * kPrime;
    return h ^ (h >> 32);
  }
  void Word(uint64_t w) { hash_ = Step(hash_, w); }
  // One step of each lane, unrolled at compile time so that every lane stays a register.
  template <size_t... L>
  static void StepLanes(uint64_t* lanes, const double* v, std::index_sequence<L...>) {
    ((lanes[L] = Step(lanes[L], Bits(v[L]))), ...);
  }

  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// What a record contributes: its concentration, and for every parameter whether it is free
// and whom it follows; the values of the parameters held fixed (the fit's own results are
// left out, they are what the digest is about).
void AddRecord(Digest& d, const TCurveKinetics& r) {
  d.Real(r.Value(BlockConc));
  for (int k = BlockKm; k < kBlockCount; ++k) {
    const ParameterBlock& b = r.Block(k);
    d.Int(b.Fit);
    d.Int(b.Linked);
    d.Int(b.LinkTarget);
    if (b.Fit == 0 && b.Linked == 0) d.Real(b.Value);
  }
}

// The injection steps the fit read (nothing for a curve with one injection, whose digest
// stays as it was before curves had steps).
void AddSteps(Digest& d, const StepSchedule& steps) {
  if (steps.Empty()) return;
  d.Int(steps.Count);
  d.Int(steps.JumpPerStep);
  for (int i = 0; i < steps.Count && i < kMaxSteps; ++i) {
    const InjectionStep& step = steps.Steps[static_cast<size_t>(i)];
    d.Real(step.Start);
    d.Real(step.End);
    d.Real(step.Concentration);
  }
}

void AddSettings(Digest& d, const KineticsPage& page, const KineticsCellSettings& cell) {
  d.Int(cell.KineticModel);
  d.Real(cell.CommonStart);
  d.Real(cell.CommonEnd);
  d.Int(cell.StartForAll);
  d.Int(cell.EndForAll);
  d.Int(cell.FitCommonStart);
  d.Int(cell.FitCommonEnd);
  d.Int(page.ShowZeroConc);
}

}  // namespace

uint64_t KineticsInputDigest(const Analysis& a, int fc) {
  Digest d;
  AddSettings(d, a.Page.Kinetics, a.Page.Kinetics.Settings(fc));
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  for (int k = 0; k < KineticSlotCount(a); ++k) {
    if (FlowCellAt(a, k) != fc) continue;
    // Only the points in use: the rest of a row holds whatever an earlier run left there.
    const auto n = Index(std::clamp(slot.PointCount[Index(k)], 0, slot.Capacity));
    d.Int(LoadedCurveAt(a, k));
    d.Int(static_cast<int64_t>(n));
    d.Reals(slot.X(k).first(n));
    d.Reals(slot.Y(k).first(n));
    if (LoadedCurveAt(a, k) >= 0) {
      AddRecord(d, RecordAt(a, k));
      AddSteps(d, CurveStepSchedule(a, LoadedCurveAt(a, k)));
    }
  }
  return d.Value();
}

void NoteFittedInput(Analysis& a, int fc) {
  KineticsCellSettings& cell = a.Page.Kinetics.Settings(fc);
  cell.HasFittedInput = true;
  cell.FittedInput = KineticsInputDigest(a, fc);
}

void ForgetFittedInput(Analysis& a, int fc) {
  ForgetKineticIntervals(a, fc);
  KineticsCellSettings& cell = a.Page.Kinetics.Settings(fc);
  cell.HasFittedInput = false;
  cell.FittedInput = 0;
}

void MarkFitsOfOtherData(Analysis& a) {
  for (KineticsCellSettings& cell : a.Page.Kinetics.Cell) {
    if (!cell.FitDone && !cell.HasFittedInput) continue;
    cell.HasFittedInput = true;
    cell.FittedInput = 0;
    cell.FitDone = false;
  }
}

bool KineticsFitStale(const Analysis& a, int fc) {
  const KineticsCellSettings& cell = a.Page.Kinetics.Settings(fc);
  if (!cell.HasFittedInput || cell.KineticModel == 0 || KineticSlotCount(a) == 0) return false;
  return cell.FittedInput != KineticsInputDigest(a, fc);
}

std::array<bool, 5> StaleFlowCells(const Analysis& a) {
  std::array<bool, 5> stale{};
  for (int fc = 1; fc <= 4; ++fc) stale[Index(fc)] = KineticsFitStale(a, fc);
  return stale;
}

void SettleFitDone(Analysis& a, bool keepRead) {
  for (int fc = 1; fc <= 4; ++fc) {
    KineticsCellSettings& cell = a.Page.Kinetics.Settings(fc);
    if (keepRead && cell.FitDone && !cell.HasFittedInput) NoteFittedInput(a, fc);
    cell.FitDone = cell.HasFittedInput && cell.KineticModel != 0 &&
                   cell.FittedInput == KineticsInputDigest(a, fc);
    // Intervals of other curves than the present ones say nothing about them.
    if (cell.HasFittedInput && !cell.FitDone) ForgetKineticIntervals(a, fc);
  }
}

void ShowStaleRows(Analysis& a) {
  ShowStaleRows(a, KineticsFitStale(a, a.Page.Kinetics.FlowCell()));
}

void ShowStaleRows(Analysis& a, bool stale) {
  KineticsPage& page = a.Page.Kinetics;
  const int fc = page.FlowCell();
  page.ShownStale = stale;
  if (page.ShownStale) page.Settings(fc).FitDone = false;
  CellTable& grid = page.KineticsGrid;
  for (int row = 1; row < grid.RowCount(); ++row)
    for (int col = 1; col < grid.ColCount(); ++col)
      if (grid.Hidden(col, row) != page.ShownStale) grid.SetHidden(col, row, page.ShownStale);
}

}  // namespace delvorin
