/*
 * Reads the kinetics stage's slot of the curve store. It gives the point tables the fit reads, and
 * for each curve k of the slot the loaded curve it was copied from. The flow cell, analyte,
 * concentration and kinetics record of k are all found through that loaded curve, so every
 * per-curve lookup needs k below the slot's curve count. FixedPointText formats numbers for the
 * page.
 */
#include "core/kinetics/kinetics_slot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/analysis.h"
#include "core/kinetics/kinetics_steps.h"
#include "core/kinetics/kinetics_support.h"
#include "core/scheme.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

size_t At(int i) {
  return static_cast<size_t>(i);
}

}  // namespace

KineticCurves KineticSlotCurves(const CurveStore& store) {
  const StageBuffer& s = store.Slot(StageKinetics);
  KineticCurves curves;
  if (!s.Allocated()) return curves;
  const auto n = At(s.CurveCount);
  curves.X = s.XData;
  curves.Y = s.YData;
  curves.XRows = s.XData.RowMap();
  curves.YRows = s.YData.RowMap();
  // The spans cover only the first CurveCount entries of the per-curve arrays.
  curves.PointCount = std::span<const int32_t>(s.PointCount).first(n);
  curves.RecordOf = std::span<const int32_t>(s.RawCurve).first(n);
  curves.Capacity = s.Capacity;
  return curves;
}

KineticCurves KineticSlotCurves(const Analysis& a, std::vector<StepSchedule>& steps) {
  KineticCurves curves = KineticSlotCurves(a.Store);
  steps.clear();
  const size_t records = a.Store.Info().Kinetics.size();
  // steps is sized to one entry per record only once some record has a non-empty schedule, so it
  // stays empty when none has. Records without steps hold default schedules.
  for (size_t r = 0; r < records; ++r) {
    StepSchedule schedule = CurveStepSchedule(a, static_cast<int>(r));
    if (schedule.Empty()) continue;
    steps.resize(records);
    steps[r] = schedule;
  }
  curves.Steps = steps;
  return curves;
}

int KineticSlotCount(const Analysis& a) {
  const StageBuffer& s = a.Store.Slot(StageKinetics);
  return s.Allocated() ? s.CurveCount : 0;
}

int LoadedCurveAt(const Analysis& a, int k) {
  return a.Store.Slot(StageKinetics).RawCurve[At(k)];
}

int FlowCellAt(const Analysis& a, int k) {
  return FlowCellOf(a.Store.Info(), LoadedCurveAt(a, k));
}

int AnalyteAt(const Analysis& a, int k) {
  const CurveInfo& info = a.Store.Info();
  const int raw = LoadedCurveAt(a, k);
  // A negative or out-of-range loaded curve gives analyte 0 instead of indexing the injection
  // table.
  return raw >= 0 && At(raw) < info.Injection.size()
             ? AnalyteOfInjection(a, info.Injection[At(raw)])
             : 0;
}

double ConcentrationAt(const Analysis& a, int k) {
  return ConcentrationOf(a.Store.Info(), LoadedCurveAt(a, k));
}

TCurveKinetics& RecordAt(Analysis& a, int k) {
  // There is no range check here: the loaded curve of k must index an existing record.
  return a.Store.Info().Kinetics[At(LoadedCurveAt(a, k))];
}

const TCurveKinetics& RecordAt(const Analysis& a, int k) {
  return a.Store.Info().Kinetics[At(LoadedCurveAt(a, k))];
}

std::string FixedPointText(double value, int decimals, int digits) {
  char s[64];
  // Example: 12345.6 with digits 4 is at least 10^4, so it prints as 1.235e+04 (digits - 1 = 3
  // mantissa decimals); 123.456 with decimals 2 prints 123.46. NaN and infinities always take the
  // fixed form.
  if (std::isfinite(value) && std::fabs(value) >= std::pow(10.0, digits))
    std::snprintf(s, sizeof s, "%.*e", digits - 1, value);
  else
    std::snprintf(s, sizeof s, "%.*f", decimals, value);
  return s;
}

}  // namespace delvorin
