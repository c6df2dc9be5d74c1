/*
 * Places one bound window per injection step of a single-cycle curve, each at the same offsets
 * from its step's end as the given window has from the nearest step end.
 */
#include "core/stages/bound_steps.h"

#include <algorithm>
#include <cmath>

namespace delvorin {

std::vector<BoundWindow> StepWindows(const StepSchedule& steps, double start, double stop) {
  std::vector<BoundWindow> windows;
  if (steps.Empty()) return windows;
  const int count = std::min(steps.Count, kMaxSteps);
  int nearest = 0;
  for (int i = 1; i < count; ++i) {
    const double distance = std::fabs(steps.Steps[static_cast<size_t>(i)].End - stop);
    if (distance < std::fabs(steps.Steps[static_cast<size_t>(nearest)].End - stop)) nearest = i;
  }
  // Example: step ends 100, 200 and 300 with the window 180 to 195 anchor at 200. This gives
  // windows 80–95, 180–195 and 280–295 for steps 1 to 3. On a tie, the earlier step is the anchor.
  const double anchor = steps.Steps[static_cast<size_t>(nearest)].End;
  for (int i = 0; i < count; ++i) {
    const InjectionStep& s = steps.Steps[static_cast<size_t>(i)];
    windows.push_back({s.End + (start - anchor), s.End + (stop - anchor), i + 1, s.Concentration});
  }
  return windows;
}

}  // namespace delvorin
