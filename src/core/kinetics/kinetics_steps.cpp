/*
 * Turns a flow cell's Steps settings into the schedule the fit reads. Each row's start, end and
 * typed concentration text is parsed, a bare number is scaled by the injection's top
 * concentration, and unusable rows are dropped. CurveStepSchedule picks the rows of the curve's
 * flow cell and takes the curve's record concentration as the top. IsSingleCycleCurve decides from
 * the file's steps or from the flow cells of curves that share the injection.
 */
#include "core/kinetics/kinetics_steps.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "core/analysis.h"
#include "fit/number_check.h"
#include "fit/number_text.h"

namespace delvorin {

const std::vector<StepRow>& FlowCellSteps::RowsOf(int curve) const {
  if (!ForAll) {
    auto it = CurveRows.find(curve);
    // An empty per-curve list counts as none, so the curve falls back to the flow cell's rows.
    if (it != CurveRows.end() && !it->second.empty()) return it->second;
  }
  return Rows;
}

double StepConcentration(std::string_view text, double top) {
  constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();
  // Trailing blanks are cut so the unit test looks at the last visible character; "2 uM " still
  // counts as absolute.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  if (text.empty()) return kUnread;
  // A unit letter at the end makes the text a concentration; a bare number is a fraction.
  const bool absolute = std::isalpha(static_cast<unsigned char>(text.back())) ||
                        static_cast<unsigned char>(text.back()) >= 0x80;
  if (absolute) {
    if (!IsConcentrationText(text)) return kUnread;
    const double c = ParseConcentration(text);
    // A negative concentration gives NaN, like an unreadable one.
    return c >= 0 ? c : kUnread;
  }
  const double fraction = ParseNumber(text, kUnread);
  // !(fraction >= 0) rejects NaN as well as negatives. Example: "0.25" with top 1e-6 gives 2.5e-7.
  if (!(fraction >= 0) || !std::isfinite(fraction)) return kUnread;
  return fraction * top;
}

StepSchedule ScheduleOfRows(const std::vector<StepRow>& rows, double top) {
  StepSchedule schedule;
  for (const StepRow& row : rows) {
    // The cap counts kept rows only; once kMaxSteps are kept, later valid rows are dropped.
    if (schedule.Count >= kMaxSteps) break;
    const double c = StepConcentration(row.Concentration, top);
    // A NaN time also fails End > Start, and skipped rows do not count toward the cap.
    if (!(row.End > row.Start) || !std::isfinite(row.Start) || !std::isfinite(row.End) ||
        !std::isfinite(c))
      continue;
    schedule.Steps[static_cast<size_t>(schedule.Count++)] = {row.Start, row.End, c};
  }
  return schedule;
}

bool IsSingleCycleCurve(const Analysis& a, int curve) {
  const CurveInfo& info = a.Store.Info();
  const auto c = static_cast<size_t>(curve);
  if (curve < 0 || c >= info.FlowCell.size() || c >= info.Injection.size()) return false;
  // More than one file step marks the curve single cycle whatever the page settings say.
  if (c < info.FileSteps.size() && info.FileSteps[c].Count > 1) return true;
  for (size_t k = 0; k < info.FlowCell.size() && k < info.Injection.size(); ++k)
    if (info.Injection[k] == info.Injection[c] &&
        a.Page.Kinetics.Settings(info.FlowCell[k]).Steps.SingleCycle)
      return true;
  return false;
}

StepSchedule CurveStepSchedule(const Analysis& a, int curve) {
  const CurveInfo& info = a.Store.Info();
  const auto c = static_cast<size_t>(curve);
  if (curve < 0 || c >= info.FlowCell.size() || c >= info.Kinetics.size()) return {};
  const KineticsCellSettings& cell = a.Page.Kinetics.Settings(info.FlowCell[c]);
  if (!cell.Steps.SingleCycle) return {};
  StepSchedule schedule =
      ScheduleOfRows(cell.Steps.RowsOf(curve), info.Kinetics[c].Value(BlockConc));
  schedule.JumpPerStep = cell.Steps.JumpPerStep;
  return schedule;
}

}  // namespace delvorin
