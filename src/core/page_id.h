// The pages of the main window, in tab order.
#pragma once

#include <array>
#include <cstddef>

#include "core/stage_id.h"

namespace delvorin {

enum class PageId {
  Data,
  Zero,
  Crop,
  Align,
  Ref,
  Dmso,
  Blank,
  Compound,
  Bound,
  Affinity,
  Kinetics,
  Result
};
inline constexpr int kPageCount = 12;

// The stage whose slot each page shows, in tab order (the Data page shows the loaded data).
inline constexpr std::array<int, kPageCount> kStageOfPage = {
    StageRaw,   StageZero,  StageCrop,  StageAlign,    StageReference, StageSolvent,
    StageBlank, StageScale, StageBound, StageAffinity, StageKinetics,  StageResult};

inline constexpr int StageOfPage(PageId page) {
  return kStageOfPage[static_cast<size_t>(page)];
}

// The page of a stage; the stages without a page of their own (the loaded data and the
// cut) belong to the Data page.
inline constexpr PageId PageOfStage(int stage) {
  for (int i = 0; i < kPageCount; ++i)
    if (kStageOfPage[static_cast<size_t>(i)] == stage) return static_cast<PageId>(i);
  return PageId::Data;
}

}  // namespace delvorin
