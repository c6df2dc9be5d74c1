// Loads: the curves a reader read into a store of its own take the place of the loaded ones,
// or, for a merge, the loaded data are set aside and joined with the new curves.
#include <algorithm>

#include "core/curve_store.h"

namespace delvorin {

// Replaces the loaded curves and their info with those another store read, after freeing every
// derived stage. The other store's slot and info are reset so it keeps nothing of what was moved,
// and the observer hears of the new raw slot only when it holds data.
void CurveStore::TakeRawFrom(CurveStore& other) {
  FreeStagesFrom(0);
  slots_[StageRaw] = std::move(other.slots_[StageRaw]);
  info_ = std::move(other.info_);
  other.slots_[StageRaw] = StageBuffer{};
  other.info_ = CurveInfo{};
  ShareEqualTimeRows(StageRaw);
  if (Raw().Allocated() && events_) events_->RawAllocated();
}

// Moves the loaded curves and their info aside and leaves the raw slot empty for a reader to fill.
// The observer is told before anything is moved. RestoreRaw brings the set-aside data back, and
// MergeRaw joins them with the new curves; both then clear the aside data.
void CurveStore::SetAsideRaw() {
  if (events_) events_->BeforeFree();
  aside_.Raw = std::move(slots_[StageRaw]);
  aside_.Info = std::move(info_);
  aside_.Present = true;
  slots_[StageRaw] = StageBuffer{};
  info_ = CurveInfo{};
}

// Undoes SetAsideRaw, dropping whatever the raw slot holds now. With nothing set aside it changes
// nothing.
void CurveStore::RestoreRaw() {
  if (!aside_.Present) return;
  FreeStagesFrom(0);
  slots_[StageRaw] = std::move(aside_.Raw);
  info_ = std::move(aside_.Info);
  aside_ = SetAsideData{};
  if (Raw().Allocated() && events_) events_->RawAllocated();
}

// With nothing set aside there is nothing to merge, so the result only says whether loaded curves
// exist.
bool CurveStore::MergeRaw() {
  if (!aside_.Present) return Raw().Allocated();
  StageBuffer added = std::move(slots_[StageRaw]);
  CurveInfo addedInfo = std::move(info_);
  slots_[StageRaw] = StageBuffer{};
  const StageBuffer& old = aside_.Raw;
  // Example: 3 set-aside curves of capacity 500 and 2 new ones of capacity 800 give 5 curves of
  // 800 points each.
  const int total = old.CurveCount + added.CurveCount;
  const int capacity = std::max(old.Capacity, added.Capacity);
  FreeStagesFrom(0);
  // On a refused allocation the set-aside curves become the loaded ones again and the newly read
  // curves are dropped.
  if (!AllocateStage(StageRaw, total, capacity)) {
    slots_[StageRaw] = std::move(aside_.Raw);
    info_ = std::move(aside_.Info);
    aside_ = SetAsideData{};
    return false;
  }
  // The new curves' injection numbers continue after the largest set-aside one: with old
  // injections 1 to 4, new injections 1 and 2 become 5 and 6.
  int lastInjection = 0;
  for (int inj : aside_.Info.Injection) lastInjection = std::max(lastInjection, inj);

  StageBuffer& raw = Raw();
  int c = 0;
  // The kinetic records go with their curves; a record's link targets are loaded-curve
  // numbers, so those of the added curves move on by the curves kept before them.
  auto appendRecord = [&](const CurveInfo& fromInfo, size_t from, size_t to, int curveOffset) {
    // A record index outside either info's kinetics list is skipped rather than read or written.
    if (from >= fromInfo.Kinetics.size() || to >= info_.Kinetics.size()) return;
    TCurveKinetics record = fromInfo.Kinetics[from];
    for (ParameterBlock& block : record.Blocks)
      if (block.LinkTarget >= 0) block.LinkTarget += curveOffset;
    info_.Kinetics[to] = record;
  };
  auto append = [&](const StageBuffer& from, const CurveInfo& fromInfo, int injectionOffset,
                    int curveOffset) {
    for (int i = 0; i < from.CurveCount; ++i, ++c) {
      const auto ci = static_cast<size_t>(i);
      const auto cc = static_cast<size_t>(c);
      const auto n = static_cast<size_t>(from.PointCount[ci]);
      std::copy_n(from.Y(i).begin(), n, raw.Y(c).begin());
      std::copy_n(from.X(i).begin(), n, raw.X(c).begin());
      std::copy_n(from.PointFlags(i).begin(), n, raw.PointFlags(c).begin());
      raw.PointCount[cc] = from.PointCount[ci];
      raw.CurveFlags[cc] = from.CurveFlags[ci];
      // Flow cell, injection and concentration are copied only when the source info has an entry
      // for the curve.
      if (ci < fromInfo.FlowCell.size()) {
        info_.FlowCell[cc] = fromInfo.FlowCell[ci];
        info_.Injection[cc] = fromInfo.Injection[ci] + injectionOffset;
        info_.Concentration[cc] = fromInfo.Concentration[ci];
      }
      if (ci < fromInfo.FileSteps.size() && cc < info_.FileSteps.size())
        info_.FileSteps[cc] = fromInfo.FileSteps[ci];
      if (ci < fromInfo.SourceTitle.size() && cc < info_.SourceTitle.size())
        info_.SourceTitle[cc] = fromInfo.SourceTitle[ci];
      if (ci < fromInfo.SourceFile.size() && cc < info_.SourceFile.size())
        info_.SourceFile[cc] = fromInfo.SourceFile[ci];
      appendRecord(fromInfo, ci, cc, curveOffset);
    }
  };
  append(old, aside_.Info, 0, 0);
  append(added, addedInfo, lastInjection, old.CurveCount);
  // The aside data are cleared only after both appends, because `old` refers into them.
  aside_ = SetAsideData{};
  ShareEqualTimeRows(StageRaw);
  return true;
}

}  // namespace delvorin
