// Writing the Result page's curves into StageResult: sensorgrams (shifted to the injection
// start and scaled to % Rmax where the kinetic fit says so), their residuals against the
// fitted model, and the bound, bound residual and trend records.
#include <algorithm>
#include <vector>

#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "core/kinetics/kinetics_steps.h"
#include "core/plot/plot_data.h"
#include "core/result/result_plan.h"
#include "core/result/result_sources.h"
#include "fit/kinetic_model.h"
#include "fit/model_description.h"

namespace delvorin {

namespace {

// Points hidden on a Result graph (level 2) or on any earlier one are left out.
constexpr int kResultDropLevel = 2;

// The label marks of the loaded point a point came from (they belong to the loaded data and
// are shown on the Result page).
int32_t LoadedPointMarks(const Analysis& a, int raw, int rawPoint) {
  const StageBuffer& loaded = a.Store.Raw();
  if (raw < 0 || raw >= loaded.CurveCount || rawPoint < 0 || rawPoint >= loaded.Capacity) return 0;
  return loaded.PointFlags(raw)[Idx(rawPoint)] & kSlotPointMarks;
}

struct Destination {
  StageBuffer& out;
  int r;
};

// Copies the points of p's source curve that no graph has hidden from the Result page and
// that keep(x) accepts into d, each through map(x, y, xOut, yOut); the loaded point's label
// marks replace the slot's. Returns the number of points written.
template <typename Keep, typename Map>
int CopyKeptPoints(const Analysis& a, const PlannedCurve& p, Destination d, Keep keep, Map map) {
  const StageBuffer& in = a.Store.Slot(p.Slot);
  const auto x = in.X(p.Curve);
  const auto y = in.Y(p.Curve);
  const auto flags = in.PointFlags(p.Curve);
  const auto rawIndex = in.RawPointIndex(p.Curve);
  auto outX = d.out.X(d.r);
  auto outY = d.out.Y(d.r);
  auto outFlags = d.out.PointFlags(d.r);
  auto outRaw = d.out.RawPointIndex(d.r);
  const int count = std::min(in.PointCount[Idx(p.Curve)], in.Capacity);
  int n = 0;
  for (int j = 0; j < count && n < d.out.Capacity; ++j) {
    const size_t jj = Idx(j);
    if (HideLevel(flags[jj]) >= kResultDropLevel || !keep(x[jj])) continue;
    const size_t k = Idx(n++);
    map(x[jj], y[jj], outX[k], outY[k]);
    outRaw[k] = rawIndex[jj];
    outFlags[k] = (flags[jj] & ~kSlotPointMarks) | LoadedPointMarks(a, p.Raw, rawIndex[jj]);
  }
  return n;
}

// A sensorgram: every kept point, in shift mode moved to the injection start with the bulk
// jump taken off during the injection, and scaled by the % Rmax factor.
int WriteSensorgram(const Analysis& a, const PlannedCurve& p, Destination d) {
  const TCurveKinetics* record = KineticRecord(a, p.Raw);
  const bool fromKinetics = p.Slot == StageKinetics && record != nullptr && HasModel(*record);
  double factor = 1.0;
  if (fromKinetics && a.Page.Kinetics.DisplayPercentRmax && record->Value(BlockRmax) > 0)
    factor = 100.0 / record->Value(BlockRmax);
  const bool shift =
      fromKinetics && (record->Value(BlockStart) != 0 || record->Value(BlockJump) != 0);
  const double ts = shift ? record->Value(BlockStart) : 0.0;
  const double te = shift ? record->Value(BlockStop) : 0.0;
  const double jump = shift ? record->Value(BlockJump) : 0.0;
  return CopyKeptPoints(
      a, p, d, [](double) { return true; },
      [&](double x, double y, double& xOut, double& yOut) {
        const bool inInjection = shift && ts <= x && x <= te;
        xOut = x - ts;
        yOut = (inInjection ? y - jump : y) * factor;
      });
}

// The measured response minus the fitted model; the dissociation-only model covers the
// points from the injection end on.
int WriteSensorgramResidual(const Analysis& a, const PlannedCurve& p, Destination d) {
  const TCurveKinetics* record = KineticRecord(a, p.Raw);
  if (record == nullptr) return 0;
  const double te = record->Value(BlockStop);
  const KineticModelDescription* description = ModelOf(*record);
  const bool afterEndOnly = description != nullptr && !description->Binds;
  const int n = CopyKeptPoints(
      a, p, d, [&](double x) { return !(afterEndOnly && x < te); },
      [](double x, double y, double& xOut, double& yOut) {
        xOut = x;
        yOut = y;
      });
  // The model at all the kept times at once (the same values as one time at a time).
  auto outY = d.out.Y(d.r);
  std::vector<double> model(Idx(n), 0.0);
  const StepSchedule steps = CurveStepSchedule(a, p.Raw);
  EvaluateModel(*record, n, d.out.X(d.r).data(), model.data(), steps.Empty() ? nullptr : &steps);
  for (size_t k = 0; k < Idx(n); ++k) outY[k] -= model[k];
  return n;
}

// A bound or trend record as its source holds it; its label marks are those of the loaded
// curve (labels set on the Result page belong to the loaded data).
int WriteRecord(const Analysis& a, const PlannedCurve& p, Destination d) {
  const StageBuffer& in = a.Store.Slot(p.Slot);
  const int n = std::min({in.PointCount[Idx(p.Curve)], in.Capacity, d.out.Capacity});
  const auto count = static_cast<std::ptrdiff_t>(n);
  std::copy_n(in.Y(p.Curve).begin(), count, d.out.Y(d.r).begin());
  std::copy_n(in.X(p.Curve).begin(), count, d.out.X(d.r).begin());
  std::copy_n(in.RawPointIndex(p.Curve).begin(), count, d.out.RawPointIndex(d.r).begin());
  std::copy_n(in.PointFlags(p.Curve).begin(), count, d.out.PointFlags(d.r).begin());
  if (n > kSlotLabels) {
    int32_t& labels = d.out.PointFlags(d.r)[kSlotLabels];
    const int32_t curveMarks = a.Store.Raw().CurveFlags[Idx(p.Raw)] & kSlotPointMarks;
    labels = (labels & ~kSlotPointMarks) | curveMarks;
  }
  return n;
}

// The bound response minus the fitted isotherm (one or two sites) at its concentration.
int WriteBoundResidual(const Analysis& a, const PlannedCurve& p, Destination d) {
  const int n = WriteRecord(a, p, d);
  if (n <= kValueSite2) return n;
  const auto x = d.out.X(d.r);
  auto y = d.out.Y(d.r);
  const double c = x[kValueConcentration];
  double model = 0.0;
  if (c + x[kValueSite1] != 0 && c >= 0) {
    model = c * y[kValueSite1] / (c + x[kValueSite1]);
    const bool twoSites = (d.out.PointFlags(d.r)[kSlotSecondSite] & kRecordFitted) != 0;
    // A second site whose KD cancels the concentration adds nothing rather than a division
    // by zero.
    if (twoSites && c + x[kValueSite2] != 0) model += c * y[kValueSite2] / (c + x[kValueSite2]);
  }
  y[0] -= model;
  return n;
}

int WriteCurve(const Analysis& a, const PlannedCurve& p, Destination d) {
  switch (p.Section) {
    case ResultKind::Sensorgram:
      return WriteSensorgram(a, p, d);
    case ResultKind::SensorgramResidual:
      return WriteSensorgramResidual(a, p, d);
    case ResultKind::AffinityResidual:
      return WriteBoundResidual(a, p, d);
    case ResultKind::Affinity:
    case ResultKind::Trend:
      break;
  }
  return WriteRecord(a, p, d);
}

}  // namespace

std::vector<int32_t> FillResultCurves(Analysis& a, const ResultPlan& plan) {
  StageBuffer& out = a.Store.Slot(StageResult);
  ResultPage& page = a.Page.Result;
  page.FirstBoundCurve = 0;
  page.FirstTrendCurve = 0;
  std::vector<int32_t> sourceFlags;
  sourceFlags.reserve(plan.Curves.size());
  int r = 0;
  for (const PlannedCurve& p : plan.Curves) {
    if (r >= out.CurveCount) break;
    if (p.Section < ResultKind::Affinity) page.FirstBoundCurve = r + 1;
    if (p.Section < ResultKind::Trend) page.FirstTrendCurve = r + 1;
    const int32_t flags = a.Store.Slot(p.Slot).CurveFlags[Idx(p.Curve)];
    out.PointCount[Idx(r)] = WriteCurve(a, p, Destination{out, r});
    out.RawCurve[Idx(r)] = p.Raw;
    out.CurveFlags[Idx(r)] = flags & ~(CurveHighlighted | CurveBold | CurveNotShown);
    sourceFlags.push_back(flags);
    ++r;
  }
  out.CurveCount = r;
  return sourceFlags;
}

}  // namespace delvorin
