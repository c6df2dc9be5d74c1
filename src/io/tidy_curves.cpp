#include "io/tidy_curves.h"

#include <algorithm>
#include <cmath>

#include "io/tidy_table.h"

namespace delvorin {

void TidyCurves::EndInjection(TidyCurve& curve, double t, bool byChange) {
  const int k = curve.Injections++;
  if (k == 0) {
    curve.FirstInjection = {curve.InjectionStart, t, curve.Concentration};
    curve.FirstInjectionEnds = byChange;
  }
  if (k < kMaxSteps) {
    curve.Steps.Steps[static_cast<size_t>(k)] = {curve.InjectionStart, t, curve.Concentration};
  }
  curve.TopConcentration = std::max(curve.TopConcentration, curve.Concentration);
}

// The concentration changes at a row: the injection running ends there, and one at the
// new concentration starts there unless it is buffer.
void TidyCurves::Change(TidyCurve& curve, double t, double c) {
  if (curve.Concentration > 0) EndInjection(curve, t, true);
  curve.Concentration = c;
  curve.InjectionStart = t;
}

// The curve of a row of the flow cell and cycle of the row before (flowCell_, cycle_), at
// time t with concentration c; -1 for a curve beyond kMaxTidyCurves.
int TidyCurves::CurveOf(double t, double c) {
  const std::string key = flowCell_ + '\x1f' + cycle_;
  const auto open = open_.find(key);
  if (open != open_.end()) {
    if (t >= curves_[static_cast<size_t>(open->second)].LastTime) return open->second;
  } else if (const auto on = lastOnFlowCell_.find(flowCell_); on != lastOnFlowCell_.end()) {
    // A cycle that opens with analyte right after buffer, the time running on, continues a
    // curve that has had an injection: a single-cycle run whose injections were numbered.
    const TidyCurve& curve = curves_[static_cast<size_t>(on->second)];
    if (c > 0 && curve.Concentration == 0 && curve.Injections > 0 && t >= curve.LastTime) {
      open_[key] = on->second;
      return on->second;
    }
  }
  if (static_cast<int>(curves_.size()) >= kMaxTidyCurves) return -1;
  curves_.emplace_back();
  curves_.back().Cycle = cycle_;
  curves_.back().FlowCell = flowCell_;
  const int k = static_cast<int>(curves_.size()) - 1;
  open_[key] = k;
  lastOnFlowCell_[flowCell_] = k;
  return k;
}

int TidyCurves::Place(double t, double c, std::string_view cycle, std::string_view flowCell) {
  const bool same = last_ >= 0 && (cycle.empty() || cycle == cycle_) &&
                    (flowCell.empty() || flowCell == flowCell_);
  if (!cycle.empty() && cycle != cycle_) cycle_ = cycle;
  if (!flowCell.empty() && flowCell != flowCell_) flowCell_ = flowCell;
  const int previous = last_;
  last_ = -1;
  if (same) {
    const TidyCurve& curve = curves_[static_cast<size_t>(previous)];
    if (t >= curve.LastTime) last_ = previous;
  }
  // A row without a concentration keeps its curve's; a negative one is no analyte.
  const double known = std::isnan(c) ? -1 : std::max(c, 0.0);
  if (last_ < 0) last_ = CurveOf(t, known < 0 ? 0 : known);
  if (last_ < 0) return -1;
  TidyCurve& curve = curves_[static_cast<size_t>(last_)];
  const double concentration = known < 0 ? curve.Concentration : known;
  if (concentration != curve.Concentration) Change(curve, t, concentration);
  curve.LastTime = t;
  return last_;
}

void TidyCurves::Finish() {
  for (TidyCurve& curve : curves_) {
    if (curve.Concentration > 0) EndInjection(curve, curve.LastTime, false);
    curve.Concentration = 0;
    if (curve.Injections >= 2 && curve.Injections <= kMaxSteps) {
      curve.Steps.Count = curve.Injections;
    } else {
      curve.Steps = StepSchedule{};
    }
  }
}

}  // namespace delvorin
