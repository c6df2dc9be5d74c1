#include "io/tidy_curves.h"

#include <algorithm>
#include <cmath>

#include "io/tidy_table.h"

namespace delvorin {

bool TidyCurves::StartsCurve(double t, double c, std::string_view cycle,
                             std::string_view flowCell) const {
  if (curves_.empty() || t < lastTime_ || flowCell != flowCell_) return true;
  if (cycle == cycle_) return false;
  // A cycle that opens with analyte right after buffer, the time running on, continues a
  // curve that has had an injection: a single-cycle run whose injections were numbered.
  const bool nextInjection = c > 0 && concentration_ == 0 && curves_.back().Injections > 0;
  return !nextInjection;
}

void TidyCurves::EndInjection(double t, bool byChange) {
  TidyCurve& curve = curves_.back();
  const int k = curve.Injections++;
  if (k == 0) {
    curve.FirstInjection = {injectionStart_, t, concentration_};
    curve.FirstInjectionEnds = byChange;
  }
  if (k < kMaxSteps)
    curve.Steps.Steps[static_cast<size_t>(k)] = {injectionStart_, t, concentration_};
  curve.TopConcentration = std::max(curve.TopConcentration, concentration_);
}

// The concentration changes at a row: the injection running ends there, and one at the
// new concentration starts there unless it is buffer.
void TidyCurves::Change(double t, double c) {
  if (concentration_ > 0) EndInjection(t, true);
  concentration_ = c;
  injectionStart_ = t;
}

int TidyCurves::Place(double t, double c, std::string_view cycle, std::string_view flowCell) {
  // A row without a concentration keeps the one before; a negative one is no analyte.
  const double concentration = std::isnan(c) ? concentration_ : std::max(c, 0.0);
  // So does a row whose cycle or flow cell cell is empty (a short row).
  if (cycle.empty()) cycle = cycle_;
  if (flowCell.empty()) flowCell = flowCell_;
  if (StartsCurve(t, concentration, cycle, flowCell)) {
    if (static_cast<int>(curves_.size()) >= kMaxTidyCurves) return -1;
    if (!curves_.empty() && concentration_ > 0) EndInjection(lastTime_, false);
    curves_.emplace_back();
    curves_.back().Cycle = cycle;
    curves_.back().FlowCell = flowCell;
    concentration_ = 0;
  }
  if (cycle != cycle_) cycle_ = cycle;
  if (flowCell != flowCell_) flowCell_ = flowCell;
  if (concentration != concentration_) Change(t, concentration);
  lastTime_ = t;
  return static_cast<int>(curves_.size()) - 1;
}

void TidyCurves::Finish() {
  if (!curves_.empty() && concentration_ > 0) EndInjection(lastTime_, false);
  concentration_ = 0;
  for (TidyCurve& curve : curves_) {
    const bool stepped = curve.Injections >= 2 && curve.Injections <= kMaxSteps;
    if (stepped) {
      curve.Steps.Count = curve.Injections;
    } else {
      curve.Steps = StepSchedule{};
    }
  }
}

}  // namespace delvorin
