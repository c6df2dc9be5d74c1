#include "core/kinetics/step_rows_detect.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/injection_times.h"
#include "core/kinetics/kinetics_support.h"
#include "core/kinetics/step_detection.h"
#include "core/stages/reference.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

// The loaded curves the rows are for: the flow cell's curves of the slot, or the one curve.
std::vector<int> CurvesOf(const Analysis& a, const StageBuffer& slot, int fc, int curve) {
  const CurveInfo& info = a.Store.Info();
  std::vector<int> curves;
  for (int q = 0; q < slot.CurveCount; ++q) {
    const int c = slot.RawCurve[Index(q)];
    if (c < 0 || Index(c) >= info.FlowCell.size() || FlowCellOf(info, c) != fc) continue;
    if (curve < 0 || c == curve) curves.push_back(c);
  }
  return curves;
}

// The aligned axis: each curve moved back by its injection time while the alignment is on.
double AlignShift(const Analysis& a, int c) {
  const CurveInfo& info = a.Store.Info();
  if (!a.Store.Slot(StageAlign).Allocated() || Index(c) >= info.InjectionTime.size()) return 0;
  return info.InjectionTime[Index(c)];
}

bool FileGivesSteps(const CurveInfo& info, int c) {
  return Index(c) < info.FileSteps.size() && info.FileSteps[Index(c)].Count > 0;
}

// The position in the slot of the curve whose bulk steps give curve c's: the reference flow
// cell's curve of its injection while a reference is subtracted, else its own.
int StepSource(const Analysis& a, const StageBuffer& slot, int c) {
  const CurveInfo& info = a.Store.Info();
  const int reference = a.Switch.Reference ? CheckedReferenceFlowCell(a) : 0;
  int own = -1;
  for (int q = 0; q < slot.CurveCount; ++q) {
    const int r = slot.RawCurve[Index(q)];
    if (r == c) own = q;
    if (reference > 0 && reference != FlowCellOf(info, c) && r >= 0 &&
        Index(r) < info.Injection.size() && FlowCellOf(info, r) == reference &&
        info.Injection[Index(r)] == info.Injection[Index(c)])
      return q;
  }
  return own;
}

std::vector<FoundStep> StepsInSlot(const StageBuffer& slot, int q) {
  std::vector<double> x, y;
  const auto px = slot.X(q);
  const auto py = slot.Y(q);
  const auto flags = slot.PointFlags(q);
  for (int j = 0; j < slot.PointCount[Index(q)]; ++j) {
    if (HideLevel(flags[Index(j)]) >= kDropLevelAlign) continue;
    x.push_back(px[Index(j)]);
    y.push_back(py[Index(j)]);
  }
  return FindResponseSteps({x, y});
}

// The rows of times; concentrations from the file where given, else kept or guessed.
DetectedStepRows RowsOf(const std::vector<FoundStep>& times, const StepSchedule* file,
                        const std::vector<StepRow>& kept) {
  DetectedStepRows out;
  const int n = static_cast<int>(times.size());
  for (int i = 0; i < n; ++i) {
    StepRow row{times[Index(i)].Start, times[Index(i)].End, {}};
    const double c = file ? file->Steps[Index(i)].Concentration : NAN;
    if (std::isfinite(c) && c >= 0) {
      row.Concentration = FormatConcentration(c, '.');
    } else if (Index(i) < kept.size() && !kept[Index(i)].Concentration.empty()) {
      row.Concentration = kept[Index(i)].Concentration;
    } else {
      row.Concentration = GuessedFraction(i, n);
      out.Guessed = true;
    }
    out.Rows.push_back(row);
  }
  return out;
}

}  // namespace

std::string GuessedFraction(int i, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::ldexp(1.0, i - (n - 1)));
  return text;
}

DetectedStepRows DetectStepRows(const Analysis& a, int fc, int curve,
                                const std::vector<StepRow>& kept) {
  const StageBuffer& slot = a.Store.Slot(a.Store.FindInputStage(StageReference));
  const CurveInfo& info = a.Store.Info();
  const std::vector<int> curves = CurvesOf(a, slot, fc, curve);
  if (curves.empty()) return {};
  bool fileSteps = true;
  for (int c : curves) fileSteps = fileSteps && FileGivesSteps(info, c);
  if (fileSteps) {
    const int c = curves.front();
    const StepSchedule& file = info.FileSteps[Index(c)];
    const double shift = AlignShift(a, c);
    std::vector<FoundStep> times;
    for (int i = 0; i < file.Count && i < kMaxSteps; ++i)
      times.push_back({file.Steps[Index(i)].Start - shift, file.Steps[Index(i)].End - shift});
    return RowsOf(times, &file, kept);
  }
  // The steps most curves agree on (a glitch of one curve's injection edge is no step):
  // those of the first curve that has that many.
  std::map<size_t, int> counts;
  std::vector<std::vector<FoundStep>> found;
  for (int c : curves) {
    const int q = StepSource(a, slot, c);
    if (q < 0) continue;
    found.push_back(StepsInSlot(slot, q));
    ++counts[found.back().size()];
  }
  size_t agreed = 0;
  int most = 0;
  for (const auto& [count, curvesWith] : counts)
    if (curvesWith > most || (curvesWith == most && count > agreed))
      agreed = count, most = curvesWith;
  for (const std::vector<FoundStep>& times : found)
    if (agreed > 0 && times.size() == agreed) return RowsOf(times, nullptr, kept);
  // No step stands out of the data (curves referenced and zeroed, whose injection edges are
  // mere glitches): the curves' one injection at the full
  // concentration: where the file records it or the run's bulk steps show it, else the
  // page's times.
  const KineticsCellSettings& cell = a.Page.Kinetics.Settings(fc);
  const std::optional<InjectionSpan> injection = InjectionOnInput(a, StageReference);
  DetectedStepRows one;
  one.Rows.push_back({injection ? injection->start : cell.CommonStart,
                      injection ? injection->end : cell.CommonEnd,
                      kept.empty() || kept[0].Concentration.empty() ? "1" : kept[0].Concentration});
  return one;
}

}  // namespace delvorin
