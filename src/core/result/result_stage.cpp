#include "core/result/result_stage.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/analysis.h"
#include "core/pipeline_step.h"
#include "core/result/result_plan.h"

namespace delvorin {

namespace {

// Nothing of the page outlives its switch: no slot, no graphs.
void ClearResultStage(Analysis& a) {
  if (a.Store.Slot(StageResult).Allocated()) a.Store.FreeStagesFrom(StageResult);
  if (!a.Page.Result.Graphs.empty()) DropResultGraphs(a.Page.Result);
  a.Page.Result.FirstBoundCurve = a.Page.Result.FirstTrendCurve = 0;
}

class ResultStep final : public PipelineStep {
 public:
  void Run(Analysis& a) override { BuildResultStage(a); }
  std::string_view FailureMessage() const override { return kResultFailureMessage; }
  void TurnOff(Analysis& a) override {
    a.Switch.ResultShown = false;
    ClearResultStage(a);
  }
};

}  // namespace

std::unique_ptr<PipelineStep> MakeResultStep() {
  return std::make_unique<ResultStep>();
}

void DropResultGraphs(ResultPage& page) {
  page.Graphs.clear();
  page.DrawnGraphProps.clear();
  ++page.GraphGeneration;
  page.SelectedResultGraph = -1;
  page.FirstBoundCurve = page.FirstTrendCurve = 0;
}

void BuildResultStage(Analysis& a) {
  if (!a.Switch.ResultShown) {
    ClearResultStage(a);
    return;
  }
  ResultPage& page = a.Page.Result;
  CurveStore& store = a.Store;
  page.FirstBoundCurve = page.FirstTrendCurve = 0;
  const ResultPlan plan = PlanResultCurves(a);
  const int curves = plan.CurveTotal();
  const int graphs = plan.GraphTotal();

  // The slot is kept while it has room for the curves; the graphs while their number stays.
  // Freeing the slot takes the graphs with it (they point into its arrays).
  const StageBuffer& slot = store.Slot(StageResult);
  if (slot.Allocated() && (slot.CurveCount != curves || slot.Capacity < plan.Capacity))
    store.FreeStagesFrom(StageResult);
  if (static_cast<int>(page.Graphs.size()) != graphs) DropResultGraphs(page);
  if (graphs == 0 || curves == 0) return;

  if (!store.Slot(StageResult).Allocated() &&
      !store.AllocateStage(StageResult, curves, std::max(plan.Capacity, 1)))
    throw std::runtime_error("no slot for the results");
  const std::vector<int32_t> sourceFlags = FillResultCurves(a, plan);
  page.Graphs = DescribeResultGraphs(a, plan, sourceFlags);
}

void ResultPageShow(Analysis& a) {
  if (a.Switch.ResultShown) return;
  a.Switch.ResultShown = true;
  a.RunPipeline(StageResult);
}

void ResultSwitchButtonClick(Analysis& a, ResultSwitch which, bool down) {
  // The buttons are set from the switches while controls are updated (a disabled button
  // shows up): that must not change the switch.
  if (a.UpdatingControls) return;
  a.Page.Result.*which = down;
  a.RunPipeline(StageResult);
  ResultPageShow(a);
  a.RefreshActivePage();
}

ResultButtons UpdateResultButtons(const Analysis& a, bool on) {
  ResultButtons b;
  if (!on) return b;
  const ResultPage& page = a.Page.Result;
  const bool anyModel = a.Page.Kinetics.AnyModel();
  const bool anyFit = a.Page.Affinity.AnyFitOn();
  const bool bound = a.Switch.Bound;
  b.ShowLigand = {page.ShowLigand, true};
  b.ShowAnalyte = {page.ShowAnalyte, true};
  b.ShowTime = {page.ShowTime, true};
  b.ShowConc = {page.ShowConc && bound, bound};
  b.ShowTrend = {page.ShowTrend && bound, bound};
  b.ShowModel = {page.ShowModel && anyModel, anyModel};
  b.ShowResidual = {page.ShowResidual && (anyModel || anyFit), anyModel || anyFit};
  b.SaveDataEnabled = b.PrintEnabled = true;
  return b;
}

}  // namespace delvorin
