// The pages of the main window, in tab order.
#pragma once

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

}  // namespace delvorin
