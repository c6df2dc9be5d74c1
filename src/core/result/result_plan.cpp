// Which curves the Result page gathers: the page's switches choose the sections, the
// selectors and the loaded curves' hidden marks choose the curves.
#include <algorithm>

#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "core/kinetics/kinetics_support.h"
#include "core/plot/plot_data.h"
#include "core/result/result_plan.h"
#include "core/result/result_sources.h"

namespace delvorin {

// Counts one graph for each cell and kind that has at least one curve. A cell with 3 sensorgrams
// and no residuals adds 1.
int ResultPlan::GraphTotal() const {
  int graphs = 0;
  for (const auto& [cell, counters] : Counters)
    for (const int n : counters)
      if (n > 0) ++graphs;
  return graphs;
}

// The checks run in order, so the loaded curve is looked up only for a valid c that has points. A
// selector index of 0 lets every flow cell or analyte through.
bool TakesPart(const Analysis& a, const StageBuffer& slot, int c) {
  if (c < 0 || c >= slot.CurveCount || slot.PointCount[Idx(c)] < 1) return false;
  const int raw = slot.RawCurve[Idx(c)];
  const StageBuffer& loaded = a.Store.Raw();
  if (raw < 0 || raw >= loaded.CurveCount || IsHidden(loaded.CurveFlags[Idx(raw)])) return false;
  const int fcChoice = a.FcListBox.ItemIndex;
  const int analyteChoice = a.AnalyteListBox.ItemIndex;
  return (fcChoice == 0 || fcChoice == FlowCellOf(a.Store.Info(), raw)) &&
         (analyteChoice == 0 || analyteChoice == AnalyteOf(a.Store.Info(), raw));
}

const TCurveKinetics* KineticRecord(const Analysis& a, int raw) {
  const std::vector<TCurveKinetics>& records = a.Store.Info().Kinetics;
  return raw >= 0 && Idx(raw) < records.size() ? &records[Idx(raw)] : nullptr;
}

bool RecordHasModel(const Analysis& a, int raw) {
  const TCurveKinetics* record = KineticRecord(a, raw);
  return record != nullptr && HasModel(*record);
}

int ResultCellOf(const Analysis& a, int raw) {
  const ResultPage& page = a.Page.Result;
  int analyte = page.ShowAnalyte ? AnalyteOf(a.Store.Info(), raw) : 0;
  // An analyte number beyond the analyte table, or a flow cell number beyond the four, has
  // no graph of its own: such curves join the graph of all analytes (all flow cells), so
  // that every curve is still shown.
  if (analyte < 0 || analyte >= a.Page.Compound.CompoundGrid.RowCount()) analyte = 0;
  int fc = page.ShowLigand ? FlowCellOf(a.Store.Info(), raw) : 0;
  if (fc < 0 || fc > kFlowCellCount) fc = 0;
  // Flow cells run from 0 to 4, so each analyte row takes 5 cells. Analyte 2 on flow cell 3 gives
  // 2 * 5 + 3 = 13, and std::map then orders the cells by analyte row first.
  return analyte * 5 + fc;
}

int BoundSource(const Analysis& a, int fc) {
  return a.Page.Affinity.Settings(fc).AffinityFitOn ? StageAffinity : StageBound;
}

bool AffinityFitMark(const StageBuffer& slot, int c) {
  // The capacity test keeps the read of the fit-flags point inside the slot's point arrays.
  return slot.Capacity > kSlotFitFlags && (slot.PointFlags(c)[kSlotFitFlags] & kRecordFitted) != 0;
}

namespace {

// Accumulates a ResultPlan: Add files each chosen curve under its cell and bumps that cell's
// counter for the kind, and Need raises the plan's capacity to the largest source slot it touches.
class Planner {
 public:
  explicit Planner(const Analysis& a) : a_(a) {}

  void Add(ResultKind kind, int slot, int c) {
    const int raw = a_.Store.Slot(slot).RawCurve[Idx(c)];
    const int cell = ResultCellOf(a_, raw);
    plan_.Curves.push_back(PlannedCurve{kind, slot, c, raw, cell});
    ++plan_.Counters[cell][static_cast<size_t>(kind)];
  }
  void Need(int slot) { plan_.Capacity = std::max(plan_.Capacity, a_.Store.Slot(slot).Capacity); }

  // The taking-part curves of a slot, optionally only those of flow cell fc (1..4).
  template <typename Take>
  void Gather(ResultKind kind, int slot, int fc, Take take) {
    const StageBuffer& s = a_.Store.Slot(slot);
    for (int c = 0; c < s.CurveCount; ++c) {
      if (!TakesPart(a_, s, c)) continue;
      // fc 0 keeps every flow cell. Otherwise only curves of that flow cell pass, so a caller
      // looping over fc 1..4 gathers the slot grouped by flow cell.
      if (fc > 0 && FlowCellOf(a_.Store.Info(), s.RawCurve[Idx(c)]) != fc) continue;
      if (take(s, c)) Add(kind, slot, c);
    }
  }

  ResultPlan& Plan() { return plan_; }

 private:
  const Analysis& a_;
  ResultPlan plan_;
};

void PlanSensorgrams(const Analysis& a, Planner& p) {
  const int s = p.Plan().SensorgramSlot;
  p.Need(s);
  // Every sensorgram is gathered before any residual, which keeps the two sections consecutive in
  // Curves.
  p.Gather(ResultKind::Sensorgram, s, 0, [](const StageBuffer&, int) { return true; });
  if (!a.Page.Result.ShowResidual) return;
  // Only curves whose kinetic record has a model get a residual curve.
  p.Gather(ResultKind::SensorgramResidual, s, 0, [&](const StageBuffer& slot, int c) {
    return RecordHasModel(a, slot.RawCurve[Idx(c)]);
  });
}

void PlanBound(const Analysis& a, Planner& p) {
  const AffinityPage& affinity = a.Page.Affinity;
  for (int fc = 1; fc <= kFlowCellCount; ++fc) {
    const int source = BoundSource(a, fc);
    p.Need(source);
    const bool fitted = affinity.Settings(fc).AffinityFitOn;
    p.Gather(ResultKind::Affinity, source, fc, [&](const StageBuffer&, int) {
      // The lambda runs only for curves that pass the filters. An unfitted flow cell with no
      // taking-part curves therefore leaves CombinedNormalisation unchanged.
      if (!fitted) p.Plan().CombinedNormalisation = false;
      return true;
    });
  }
  if (!a.Page.Result.ShowResidual) return;
  for (int fc = 1; fc <= kFlowCellCount; ++fc) {
    if (!affinity.Settings(fc).AffinityFitOn) continue;
    // Residuals come only from the affinity slot, and only for records marked as having taken part
    // in their fit.
    p.Gather(ResultKind::AffinityResidual, StageAffinity, fc, AffinityFitMark);
  }
}

void PlanTrends(Planner& p) {
  for (int fc = 1; fc <= kFlowCellCount; ++fc) {
    // Trends always read the bound slot, whatever the affinity fits choose. Repeating Need is
    // harmless because it keeps a maximum.
    p.Need(StageBound);
    p.Gather(ResultKind::Trend, StageBound, fc, [](const StageBuffer&, int) { return true; });
  }
}

}  // namespace

ResultPlan PlanResultCurves(const Analysis& a) {
  Planner p(a);
  const CurveStore& store = a.Store;
  ResultPlan& plan = p.Plan();
  // The sensorgram slot is chosen before planning, because PlanSensorgrams reads it from the plan.
  plan.SensorgramSlot =
      store.Slot(StageKinetics).Allocated() ? StageKinetics : store.FindInputStage(StageBound);
  // Starts from the page's normalise setting; PlanBound can only clear it.
  plan.CombinedNormalisation = a.Page.Affinity.NormalizeAffinity;
  const ResultPage& page = a.Page.Result;
  // The order of these calls sets the section order in Curves. Bound and trend graphs also need
  // the bound switch.
  if (page.ShowTime) PlanSensorgrams(a, p);
  if (page.ShowConc && a.Switch.Bound) PlanBound(a, p);
  if (page.ShowTrend && a.Switch.Bound) PlanTrends(p);
  // plan refers to the planner's member, so the move avoids copying it on return.
  return std::move(plan);
}

}  // namespace delvorin
