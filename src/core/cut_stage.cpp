#include "core/cut_stage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/copy_points.h"
#include "core/curve_halves.h"
#include "core/flags.h"

namespace delvorin {

namespace {

bool HasSurvivingPoint(const StageBuffer& raw, int c) {
  const auto flags = raw.PointFlags(c);
  const int n = raw.PointCount[static_cast<size_t>(c)];
  for (int j = 0; j < n; ++j)
    if (HideLevel(flags[static_cast<size_t>(j)]) < kDropLevelCut) return true;
  return false;
}

}  // namespace

bool CutStage(CurveStore& store, bool despike) {
  const StageBuffer& raw = store.Raw();
  // Where each loaded curve goes: hidden curves and curves without a surviving point
  // leave no curve in the slot.
  std::vector<int> place(static_cast<size_t>(raw.CurveCount), -1);
  int n = 0;
  for (int i = 0; i < raw.CurveCount; ++i)
    if (!IsHidden(raw.CurveFlags[static_cast<size_t>(i)]) && HasSurvivingPoint(raw, i))
      place[static_cast<size_t>(i)] = n++;
  if (n != store.Slot(StageCut).CurveCount) store.FreeStagesFrom(StageCut);
  if (!store.Slot(StageCut).Allocated() && !store.AllocateStage(StageCut, n, raw.Capacity)) {
    store.UpdateSampleIntervals();
    return false;
  }

  // A cut that keeps every curve and point reads the loaded times, indices and (without
  // spike removal, which changes them) responses instead of copying them.
  // Its point flags are the loaded ones too while no point carries a mark to clear.
  const InputPoints scan = ScanInputPoints(raw, kDropLevelCut);
  const bool keepsAll = n == raw.CurveCount && scan.KeepsAll;
  store.ShareTables(StageCut, StageRaw, keepsAll, keepsAll && !despike, keepsAll,
                    keepsAll && scan.Unmarked);
  StageBuffer& cut = store.Slot(StageCut);
  ForCurveHalves(raw.CurveCount, SlotPoints(raw), [&](int lo, int hi) {
    for (int i = lo; i < hi; ++i) {
      // Each loaded curve's sample interval is refined from its times while they are at
      // hand (nothing here reads the intervals).
      store.UpdateSampleInterval(i);
      const int c = place[static_cast<size_t>(i)];
      if (c < 0) continue;
      CopyCurvePoints(
          raw, i, cut, c, kDropLevelCut,
          [](double x, double y, double& ox, double& oy) {
            ox = x;
            oy = y;
          },
          kSlotPointMarks, scan.KeepsAll);
      cut.CurveFlags[static_cast<size_t>(c)] =
          raw.CurveFlags[static_cast<size_t>(i)] & ~kCutClearedCurveBits;
    }
  });
  if (despike) Despike(cut);
  return true;
}

namespace {

struct SlopeEntry {
  double slope = 0.0;
  int index = 0;
};

constexpr int kSpikeListSize = 20;
constexpr int kMinDespikePoints = 21;
constexpr int kMaxSpikeWidth = 10;

void DespikeCurve(std::span<const double> x, std::span<double> y, int n) {
  // Place 0 of each list is where a new slope enters; it then bubbles towards the end, so
  // places 1..19 keep the steepest rises (ascending) and the steepest falls (descending).
  std::array<SlopeEntry, kSpikeListSize> rise{}, fall{};
  for (int j = 1; j < n; ++j) {
    const auto u = static_cast<size_t>(j);
    const double dt = x[u] - x[u - 1];
    if (dt == 0.0) continue;
    const SlopeEntry e{(y[u] - y[u - 1]) / dt, j};
    rise[0] = e;
    fall[0] = e;
    for (size_t p = 0; p + 1 < rise.size() && rise[p].slope > rise[p + 1].slope; ++p)
      std::swap(rise[p], rise[p + 1]);
    for (size_t p = 0; p + 1 < fall.size() && fall[p].slope < fall[p + 1].slope; ++p)
      std::swap(fall[p], fall[p + 1]);
  }
  for (size_t a = rise.size() - 1; a >= 1; --a) {
    if (rise[a].index <= 0) continue;
    for (size_t b = fall.size() - 1; b >= 1; --b) {
      if (fall[b].index <= 0) continue;
      int up = rise[a].index;
      int down = fall[b].index;
      if (std::abs(up - down) >= kMaxSpikeWidth) continue;
      const auto ui = static_cast<size_t>(up);
      const auto di = static_cast<size_t>(down);
      const double riseStep = y[ui] - y[ui - 1];
      const double fallStep = -(y[di] - y[di - 1]);
      double jump = std::min(riseStep, fallStep);
      if (down < up) {
        std::swap(up, down);
        jump = -jump;
      }
      for (int j = up; j < down; ++j) y[static_cast<size_t>(j)] -= jump;
    }
  }
}

}  // namespace

void Despike(StageBuffer& slot) {
  for (int c = 0; c < slot.CurveCount; ++c) {
    const int n = slot.PointCount[static_cast<size_t>(c)];
    if (n < kMinDespikePoints) continue;
    // The times are read only (the cut may share them with the loaded curves).
    DespikeCurve(std::as_const(slot).X(c), slot.Y(c), n);
  }
}

}  // namespace delvorin
