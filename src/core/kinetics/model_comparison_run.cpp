#include "core/kinetics/model_comparison_run.h"

#include <algorithm>
#include <string>

#include "core/analysis.h"
#include "core/kinetics/kinetic_texts.h"
#include "core/kinetics/kinetics_diagnostics.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/kinetics/kinetics_support.h"
#include "fit/fit_status.h"
#include "fit/model_description.h"

namespace delvorin {

namespace {

// Forwards the fits' progress to the display, each status behind the model's name, and
// keeps a failed fit from ending the display: the next model follows.
class ComparisonDisplay final : public FitProgressDisplay {
 public:
  ComparisonDisplay(FitProgressDisplay* display, std::string name)
      : display_(display), name_(std::move(name)) {}
  void ShowProgress(const FitProgressState& state) override {
    FitProgressState shown = state;
    shown.StatusLabel = name_ + ": " + state.StatusLabel;
    display_->ShowProgress(shown);
  }
  void FitValuesChanged() override { display_->FitValuesChanged(); }

 private:
  FitProgressDisplay* display_;
  std::string name_;
};

template <typename Visit>
void ForEachCurve(const Analysis& a, int fc, Visit visit) {
  for (int k = 0; k < KineticSlotCount(a); ++k)
    if (FlowCellAt(a, k) == fc) visit(k);
}

// Every row constant of the model, and what is estimated with a row, starts from the
// model's own estimate rather than from another model's values.
void MarkEstimates(Analysis& a, int fc, const KineticModelDescription& model, bool drift) {
  ForEachCurve(a, fc, [&](int k) {
    TCurveKinetics& r = RecordAt(a, k);
    if (ModelOf(r) == nullptr) return;
    for (const ModelParameter& p : model.Parameters) {
      ParameterBlock& b = r.Block(p.Block);
      if (b.Fit != 0 && (p.RowConstant || p.Fit == FitDefault::AlwaysFree)) b.Estimate = 1;
    }
    ParameterBlock& d = r.Block(BlockDrift);
    if (drift) {
      d.Estimate = d.Fit != 0 ? 1 : 0;
      return;
    }
    d.Fit = 0;
    d.Value = 0;
    d.Sd = 0;
    d.Estimate = 0;
    SetBlockValueText(d);
  });
}

// The blocks the model frees beyond 1:1 binding.
std::vector<int> ExtraBlocks(const KineticModelDescription& model, bool drift) {
  const KineticModelDescription* binding = FindKineticModel(ModelBinding);
  std::vector<int> extra;
  for (const ModelParameter& p : model.Parameters)
    if (binding == nullptr || !binding->Has(p.Block)) extra.push_back(p.Block);
  if (drift && std::find(extra.begin(), extra.end(), BlockDrift) == extra.end())
    extra.push_back(BlockDrift);
  return extra;
}

// The fit's numbers over the flow cell's modelled curves, as the page's residual sd counts
// them; a fit that did not end "Fit OK" is no result and scores nothing. The second
// component's rate is the slowest over the curves with analyte, the edges those of the most
// widely sampled curve.
ModelFitSummary Summarise(const Analysis& a, int fc, const ComparedModel& row,
                          const KineticModelDescription& model) {
  ModelFitSummary s;
  s.Name = row.Name;
  const std::vector<int> extra = ExtraBlocks(model, row.Drift);
  double interval = 0;
  bool rated = false;
  ForEachCurve(a, fc, [&](int k) {
    const TCurveKinetics& r = RecordAt(a, k);
    if (ModelOf(r) == nullptr) return;
    s.ChiSquare += r.SumOfSquares;
    s.Points += r.PointsUsed;
    s.FreeParameters += r.ParametersUsed;
    // Only a converged fit claims values that may or may not be determined.
    const KineticRowFit fit = RowFitOf(a, fc, r);
    for (const int block : extra)
      if (row.Status == FitOk && r.Block(block).Fit != 0 && !BlockDetermined(r, fit, block))
        s.Undetermined = true;
    interval = std::max(interval, a.Store.Info().SampleInterval[Index(LoadedCurveAt(a, k))]);
    if (model.SecondComponentRate == nullptr || !(r.Value(BlockConc) > 0)) return;
    const double rate = model.SecondComponentRate(r);
    s.SecondRate = rated ? std::min(s.SecondRate, rate) : rate;
    rated = true;
  });
  s.EdgeTime = EdgeTime(interval);
  const KineticDiagnostics d = ComputeKineticDiagnostics(a, fc);
  if (d.HasNoise) s.NoiseSd = d.Noise;
  if (row.Status != FitOk) s.Points = 0;
  return s;
}

ComparedModel FitCandidate(Analysis& a, const FlowCellModelState& before,
                           const KineticModelDescription& model, bool drift,
                           FitProgressDisplay* display) {
  const int fc = before.FlowCell;
  ComparedModel row;
  row.Model = model.Number;
  row.Drift = drift;
  row.Name = std::string(model.Name) + (drift ? " + drift" : "");
  // Every model starts from the set-up as the user left it, its own defaults applied.
  FlowCellModelState start = before;
  start.Cell.KineticModel = model.Number;
  start.Cell.FitDone = false;
  start.Cell.HasFittedInput = false;
  PutFlowCellState(a, start);
  a.RunPipeline(StageKinetics);  // the model's own defaults on every curve
  MarkEstimates(a, fc, model, drift);
  // Without a display the fit runs as the batch command's does, the page brought up to date
  // once at its end.
  ComparisonDisplay shown(display, row.Name);
  row.Status = FitFlowCell(a, fc, display ? &shown : nullptr).Status;
  row.Summary = Summarise(a, fc, row, model);
  row.Fitted = SaveFlowCellState(a, fc);
  return row;
}

// The simpler model sits on the boundary of the larger one unless it differs only by the
// drift, which may take either sign: a capacity or a rate at 0, or a transport coefficient
// at infinity, is as far as the larger model's parameters reach.
std::vector<NestedPair> NestedPairs(const std::vector<ComparedModel>& rows) {
  std::vector<NestedPair> pairs;
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < rows.size(); ++j) {
      const ComparedModel& s = rows[i];
      const ComparedModel& c = rows[j];
      const bool inside =
          (s.Model == ModelBinding && c.Model != ModelBinding && s.Drift == c.Drift) ||
          (s.Model == c.Model && !s.Drift && c.Drift);
      if (!inside) continue;
      const bool driftOnly = s.Model == c.Model;
      pairs.push_back({static_cast<int>(i), static_cast<int>(j), !driftOnly});
    }
  }
  return pairs;
}

}  // namespace

FlowCellModelState SaveFlowCellState(const Analysis& a, int fc) {
  FlowCellModelState s;
  s.FlowCell = fc;
  s.Cell = a.Page.Kinetics.Settings(fc);
  ForEachCurve(a, fc, [&](int k) { s.Records.emplace_back(LoadedCurveAt(a, k), RecordAt(a, k)); });
  return s;
}

void PutFlowCellState(Analysis& a, const FlowCellModelState& state) {
  a.Page.Kinetics.Settings(state.FlowCell) = state.Cell;
  std::vector<TCurveKinetics>& records = a.Store.Info().Kinetics;
  for (const auto& [curve, record] : state.Records)
    if (curve >= 0 && Index(curve) < records.size()) records[Index(curve)] = record;
}

void ApplyFlowCellState(Analysis& a, const FlowCellModelState& state) {
  // The kinetics stage sets the slot up for the model (which curves it draws); the records
  // and the lamp then go back exactly as they were kept.
  PutFlowCellState(a, state);
  a.RunPipeline(StageKinetics);
  PutFlowCellState(a, state);
  KineticsPageShow(a);
  a.host().RepaintGraphs();
  a.AffinityOptionsEdited = true;
}

bool FlowCellFitsDrift(const Analysis& a, int fc) {
  bool drift = false;
  ForEachCurve(a, fc, [&](int k) {
    const TCurveKinetics& r = RecordAt(a, k);
    drift = drift || (ModelOf(r) != nullptr && r.Block(BlockDrift).Fit != 0);
  });
  return drift;
}

FlowCellComparison CompareFlowCellModels(Analysis& a, int fc, FitProgressDisplay* display) {
  FlowCellComparison c;
  c.FlowCell = fc;
  int first = 0;
  int last = 0;
  if (fc < 1 || fc > 4 || !a.Store.Slot(StageKinetics).Allocated() ||
      !KineticsFlowCellRange(a, fc, first, last))
    return c;
  // The fits are the comparison's, not the user's changes.
  const UndoHistory::QuietScope quiet(a.Undo);
  KineticsPage& page = a.Page.Kinetics;
  const int tab = page.KinFcTab.ItemIndex;
  c.Before = SaveFlowCellState(a, fc);
  const bool drift = FlowCellFitsDrift(a, fc);
  for (const KineticModelDescription* model : KineticModels()) {
    if (!model->Binds || c.Stopped) continue;
    for (int withDrift = 0; withDrift <= (drift ? 1 : 0) && !c.Stopped; ++withDrift) {
      c.Models.push_back(FitCandidate(a, c.Before, *model, withDrift == 1, display));
      c.Stopped = c.Models.back().Status == FitUserBreak;
    }
  }
  page.KinFcTab.ItemIndex = tab;
  ApplyFlowCellState(a, c.Before);
  if (c.Stopped) {
    c.Models.clear();
    return c;
  }
  c.Pairs = NestedPairs(c.Models);
  std::vector<ModelFitSummary> fits;
  for (const ComparedModel& m : c.Models) fits.push_back(m.Summary);
  c.Result = CompareModels(fits, c.Pairs);
  return c;
}

}  // namespace delvorin
